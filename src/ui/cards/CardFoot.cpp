/*
 * Lays out a card's foot row from the right edge leftward. Room for the details button comes
 * first, then the unread dot, then the trailing text. The shelf line gets whatever width is left.
 * height() sizes the row to its tallest item, and at least to one meta line.
 */
#include "ui/cards/CardFoot.h"

#include "ui/cards/FaceTheme.h"
#include "ui/kit/UnreadDot.h"

#include <QFontMetricsF>

#include <algorithm>

namespace CardFoot {

Record of(const CardTab &tab, const std::optional<QString> &source, CardText trailing,
          bool unreadDot)
{
    return {ShelfMeta::of(tab, source), std::move(trailing), unreadDot};
}

qreal height(const Record &record)
{
    const qreal meta = QFontMetricsF(CardFont::meta().font()).height();
    // An empty trailing item adds no height, so the row is never shorter than the meta font's
    // line.
    const qreal trailing =
        record.trailing.isEmpty() ? 0 : QFontMetricsF(record.trailing.font.font()).height();
    return std::max({meta, ShelfMeta::height(record.line), trailing});
}

void paint(QPainter &painter, const Record &record, const QRectF &area, const FaceTheme &theme)
{
    const qreal rowHeight = height(record);
    const QRectF row(area.left(), area.bottom() - rowHeight, area.width(), rowHeight);
    qreal right = row.right();
    if (theme.detailsButton)
        right -= detailsRoom + spacing;
    if (record.unreadDot) {
        const qreal side = UnreadDot::side;
        UnreadDot::paint(painter, QRectF(right - side, row.center().y() - side / 2, side, side),
                         theme.appearance);
        right -= side + spacing;
    }
    if (!record.trailing.isEmpty()) {
        // Example: a row 200 wide with the details button leaves right at 178. A trailing item 60
        // wide is drawn from 118, and the shelf line then gets 114.
        const qreal width = std::max<qreal>(0, right - row.left());
        const qreal trailingWidth = std::min(record.trailing.naturalWidth(width), width);
        const qreal top = row.center().y() - record.trailing.height(width) / 2;
        // Laid out at the width it was measured at; it is one line, so it takes no more.
        record.trailing.paint(painter, QPointF(right - trailingWidth, top), width,
                              theme.appearance);
        right -= trailingWidth + minimumGap;
    }
    const qreal lineTop = row.center().y() - ShelfMeta::height(record.line) / 2;
    ShelfMeta::paint(painter, record.line, QPointF(row.left(), lineTop), right - row.left(),
                     theme.appearance);
}

} // namespace CardFoot
