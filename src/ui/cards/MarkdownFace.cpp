#include "ui/cards/MarkdownFace.h"

namespace MarkdownFace {

Record record(const FaceInput &input)
{
    return {PlaceholderFace::record(input)};
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    PlaceholderFace::paint(painter, record.placeholder, rect, theme);
}

qreal height(const Record &record, qreal width)
{
    return PlaceholderFace::height(record.placeholder, width);
}

} // namespace MarkdownFace
