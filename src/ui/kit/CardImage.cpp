/*
 * Shows a card's picture in one of two ways, chosen once at construction. For a local file,
 * paintEvent draws from the thumbnail cache and repaints when that cache reports the file loaded.
 * For any other URL, a child RemoteImage fills the whole widget and falls back to paintPlain.
 * Whether m_remote is set tells showsPicture and paintEvent which of the two paths is in use.
 */
#include "ui/kit/CardImage.h"

#include "ui/kit/KitImages.h"
#include "ui/kit/PictureFill.h"
#include "ui/kit/RemoteImage.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

CardImage::CardImage(KitImages &images, const QUrl &url, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
    , m_url(url)
    , m_alignment(alignment)
{
    if (url.isLocalFile()) {
        connect(&images.thumbnails(), &Thumbnail::loaded, this, [this](const QUrl &file) {
            if (file == m_url)
                update();
        });
        // The local path needs no child and no layout: this widget paints itself.
        return;
    }
    m_remote = new RemoteImage(
        images.remote(),
        [this](QPainter &painter, const QRectF &area) { paintPlain(painter, area); }, this);
    m_remote->setAlignment(alignment);
    m_remote->setUrl(url);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_remote);
}

bool CardImage::showsPicture() const
{
    if (m_remote)
        return !m_remote->picture().picture().isNull();
    return m_images.thumbnails().load(m_url).has_value();
}

void CardImage::paintEvent(QPaintEvent *)
{
    // The child RemoteImage covers the whole widget and draws its own picture or fill, so nothing
    // is drawn here.
    if (m_remote)
        return;
    QPainter painter(this);
    if (const std::optional<QImage> picture = m_images.thumbnails().load(m_url))
        PictureFill::paint(painter, rect(), *picture, m_alignment);
    else
        paintPlain(painter, rect());
}

void CardImage::paintPlain(QPainter &painter, const QRectF &area) const
{
    painter.fillRect(area, Theme::pressboard.resolve(this));
}
