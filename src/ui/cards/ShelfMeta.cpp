/*
 * Builds and draws a single meta line: a tab's word in medium weight and its own tint, then the
 * rest in the given font and colour, with " · " between them only when both are present. paint()
 * lays the parts left to right and cuts them to the width it is given.
 */
#include "ui/cards/ShelfMeta.h"

#include <QFontMetricsF>

#include <algorithm>

namespace ShelfMeta {

namespace {

const QString separator = QStringLiteral(" · ");

} // namespace

DynamicColor tint(const CardTab &tab)
{
    // Only a shelf tab's word is in full ink; any other kind of tab is drawn in the fainter ink3.
    return tab.kind() == CardTab::Kind::Shelf ? Theme::ink : Theme::ink3;
}

Record of(const CardTab &tab, const std::optional<QString> &rest, const CardFont &font,
          const DynamicColor &colour)
{
    Record record;
    const std::optional<QString> word = tab.words();
    if (word) {
        CardFont medium = font;
        medium.weight = QFont::Medium;
        record.word = CardText(*word, medium, tint(tab));
    }
    if (rest)
        record.rest = CardText(word ? separator + *rest : *rest, font, colour);
    return record;
}

qreal height(const Record &record)
{
    if (record.isEmpty())
        return 0;
    // One line high, using the word's font when there is a word, else the rest's.
    const CardFont &font = record.word.isEmpty() ? record.rest.font : record.word.font;
    return QFontMetricsF(font.font()).height();
}

qreal paint(QPainter &painter, const Record &record, QPointF topLeft, qreal width,
            Appearance appearance)
{
    if (record.isEmpty() || width <= 0)
        return 0;
    qreal x = 0;
    if (!record.word.isEmpty()) {
        // The word takes its natural width, but never more than the whole line.
        const qreal wordWidth = std::min(record.word.naturalWidth(width), width);
        record.word.paint(painter, topLeft, width, appearance);
        x = wordWidth;
    }
    // The rest is drawn only if the word left some room, and only in what is left.
    if (!record.rest.isEmpty() && x < width) {
        const qreal left = width - x;
        record.rest.paint(painter, topLeft + QPointF(x, 0), left, appearance);
        // x ends as the width both parts took, which the caller gets back.
        x += std::min(record.rest.naturalWidth(left), left);
    }
    return x;
}

} // namespace ShelfMeta
