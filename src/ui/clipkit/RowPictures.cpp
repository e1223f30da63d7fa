/*
 * Hands out web pictures for painted list rows. It keeps one RemoteImage per address and repaints
 * the asking view when that image settles. The images have no parent, so the destructor deletes
 * them itself.
 */
#include "ui/clipkit/RowPictures.h"

#include "ui/clipkit/RemoteImage.h"

#include <QAbstractScrollArea>
#include <QPointer>

RowPictures::RowPictures(RemoteImageCache &cache, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
{}

RowPictures::~RowPictures()
{
    qDeleteAll(m_pictures);
}

QImage RowPictures::picture(const QUrl &url, const QWidget *view)
{
    const auto found = m_pictures.constFind(url);
    if (found != m_pictures.constEnd())
        return (*found)->picture();
    // With 128 held, the 129th address deletes all of them, cancelling their unfinished loads,
    // before adding its own.
    if (m_pictures.size() >= limit) {
        qDeleteAll(m_pictures);
        m_pictures.clear();
    }
    auto *picture = new RemoteImage(m_cache);
    // The view may be destroyed before the load ends; the QPointer turns that into a skipped
    // repaint.
    const QPointer<const QWidget> target = view;
    connect(picture, &RemoteImage::settled, this, [target] {
        if (target)
            repaint(target);
    });
    m_pictures.insert(url, picture);
    picture->setUrl(url);
    picture->resume();
    return picture->picture();
}

void RowPictures::repaint(const QWidget *view)
{
    auto *widget = const_cast<QWidget *>(view);
    // A scroll area paints its rows on its viewport, so updating the area alone would not repaint
    // them.
    if (auto *list = qobject_cast<QAbstractScrollArea *>(widget))
        list->viewport()->update();
    else
        widget->update();
}

#include "moc_RowPictures.cpp"
