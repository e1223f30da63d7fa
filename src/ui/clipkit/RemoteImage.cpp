/*
 * Holds the picture of one web address for a view. setUrl and resume both lead to start, which
 * asks the cache for a load only while resumed, for an unsettled address, and with no load already
 * out. arrive keeps the picture, marks the address settled and emits settled. heldPicture keeps
 * one such wait per address as a child of the view, repainting the view when it settles.
 */
#include "ui/clipkit/RemoteImage.h"

#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/RemoteImageCache.h"
#include "ui/clipkit/RemoteImageLoad.h"
#include "ui/clipkit/RowPictures.h"

#include <QWidget>

RemoteImage::RemoteImage(RemoteImageCache &cache, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
{}

RemoteImage::~RemoteImage() = default;

void RemoteImage::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    // Dropping the old address's load cancels it through the load's destructor, while the old
    // picture stays shown until the new one settles.
    m_load.reset();
    start();
}

void RemoteImage::resume()
{
    m_resumed = true;
    start();
}

void RemoteImage::pause()
{
    m_resumed = false;
    m_load.reset();
}

void RemoteImage::start()
{
    // Comparing with the settled address keeps a pause and resume from reloading an address
    // already answered, even with a null picture.
    if (!m_resumed || m_url.isEmpty() || m_settledUrl == m_url || m_load)
        return;
    m_load = m_cache.load(m_url);
    connect(m_load.get(), &RemoteImageLoad::finished, this, &RemoteImage::arrive);
}

void RemoteImage::arrive(const QImage &picture)
{
    // Releasing empties m_load so start can ask again for a later address, while deleteLater keeps
    // the object alive through its emission.
    m_load.release()->deleteLater(); // it is still emitting
    m_settledUrl = m_url;
    m_picture = picture;
    emit settled();
}

std::optional<QImage> heldPicture(KitImages &images, const QUrl &url,
                                  QHash<QUrl, RemoteImage *> &waits, QWidget *view, bool start)
{
    if (url.isLocalFile())
        return images.thumbnails().load(url);
    RemoteImage *remote = waits.value(url);
    if (!remote) {
        remote = new RemoteImage(images.remote(), view);
        QObject::connect(remote, &RemoteImage::settled, view,
                         [view] { RowPictures::repaint(view); });
        waits.insert(url, remote);
        remote->setUrl(url);
        if (start)
            remote->resume();
    }
    // A null picture, whether still waiting or settled without one, reads as absent.
    if (remote->picture().isNull())
        return std::nullopt;
    return remote->picture();
}

#include "moc_RemoteImage.cpp"
