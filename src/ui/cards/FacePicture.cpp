/*
 * Fills an area of a card with its picture, clipped to both the area and the card's rounded
 * outline. The pressboard colour fills it instead when there is no URL or the theme gives no
 * picture that is not null.
 */
#include "ui/cards/FacePicture.h"

#include "ui/clipkit/IndexCard.h"
#include "ui/kit/PictureFill.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace FacePicture {

void paint(QPainter &painter, const QRectF &area, const QRectF &card,
           const std::optional<QUrl> &url, const FaceTheme &theme, Qt::Alignment alignment)
{
    // An empty area draws nothing and leaves the painter as it was.
    if (area.isEmpty())
        return;
    // Saved and restored around the clip and the antialiasing, so the caller's painter state comes
    // back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRect(area);
    // IntersectClip keeps any clip the caller had already set.
    painter.setClipPath(clip.intersected(IndexCard::outline(card)), Qt::IntersectClip);
    const std::optional<QImage> picture = url ? theme.picture(*url) : std::nullopt;
    if (picture && !picture->isNull())
        PictureFill::paint(painter, area, *picture, alignment);
    else
        painter.fillRect(area, Theme::pressboard.resolve(theme.appearance));
    painter.restore();
}

} // namespace FacePicture
