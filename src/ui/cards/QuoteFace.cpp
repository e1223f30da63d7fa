/*
 * Builds and draws the card face of a quotation: the clip's text between quotation marks in serif,
 * over a foot naming where it came from. height() measures the quotation at the same inner width
 * that paint() draws it at.
 */
#include "ui/cards/QuoteFace.h"

#include "base/TextTrim.h"
#include "present/ClipDisplay.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/FaceFrame.h"

#include <QCoreApplication>

namespace QuoteFace {

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    // Outer whitespace and line breaks are trimmed before the marks go on, so "  a thought\n"
    // becomes “a thought” with no space inside them.
    const QString quoted = QCoreApplication::translate("QuoteFace", "“%1”")
                               .arg(trimWhitespaceAndNewlines(input.clip.text));
    Record record;
    record.quotation =
        CardText(quoted, CardFont{17, QFont::Normal, Theme::Design::Serif}, Theme::ink, 4)
            .withLineSpacing(1);
    // A quotation shows where it was found, and no tag.
    const std::optional<QString> source = input.clip.site ? input.clip.site : strings.source;
    record.foot = CardFoot::of(input.tab, source, FaceCommon::when(input, strings));
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const QRectF inner = FaceFrame::inner(rect);
    record.quotation.paint(painter, inner.topLeft(), inner.width(), theme.appearance);
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    // The frame adds the foot and its margins to the quotation's height.
    return FaceFrame::height(record.quotation.height(FaceFrame::innerWidth(width)), record.foot);
}

} // namespace QuoteFace
