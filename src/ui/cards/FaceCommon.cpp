/*
 * Builds the pieces several card faces share from a FaceInput: the title, the foot's source line,
 * the time, the copy hint and the reading line of a read-shelf link. It also draws the reading
 * line. paint lays the items out from left to right from topLeft. It keeps room at the right end
 * for the unread dot, which sits at the far right whatever comes before it.
 */
#include "ui/cards/FaceCommon.h"

#include "present/ClipDisplay.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/kit/Stars.h"
#include "ui/kit/UnreadDot.h"

#include <QCoreApplication>
#include <QFontMetricsF>

namespace FaceCommon {

namespace {

// Space between the items of the reading line and before the dot.
constexpr qreal readingSpacing = 7;

// Translates in the FaceCommon context, since these free functions have no QObject to give them
// tr.
QString tr(const char *text)
{
    return QCoreApplication::translate("FaceCommon", text);
}

} // namespace

std::optional<QString> title(const Clip &clip)
{
    // A title of only whitespace counts as none.
    if (clip.title && !clip.title->trimmed().isEmpty())
        return clip.title;
    return std::nullopt;
}

std::optional<QString> footSource(const FaceInput &input, const ClipDisplay &strings)
{
    QStringList parts;
    if (strings.source)
        parts.append(*strings.source);
    if (const std::optional<QString> tag = ClipCardFace::tag(input.clip))
        parts.append(*tag);
    // With neither part present the result is no source, rather than an empty string.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

CardText when(const FaceInput &input, const ClipDisplay &strings)
{
    return CardText(ClipDisplay::shortTime(input.clip.createdAt, input.now, strings.calendar),
                    CardFont::meta(), Theme::ink2);
}

CardText copyHint()
{
    return CardText(QStringLiteral("Ctrl+C"), CardFont{12, QFont::Medium}, Theme::ink3);
}

CardFoot::Record foot(const FaceInput &input, const ClipDisplay &strings, CardText trailing)
{
    return CardFoot::of(input.tab, footSource(input, strings), std::move(trailing));
}

ReadingLine readingLine(const FaceInput &input)
{
    ReadingLine line;
    // The reading line carries the tab's shelf word alone, with no source after it.
    line.word = ShelfMeta::of(input.tab, std::nullopt);
    line.stars = input.clip.readingValue;
    // Without a reading time the minutes stay empty, and paint skips them.
    if (input.clip.readingMinutes)
        line.minutes =
            CardText(tr("%1 min").arg(*input.clip.readingMinutes), CardFont::meta(), Theme::ink2);
    // Unread for as long as the clip has no read time.
    line.unread = !input.clip.readAt;
    return line;
}

qreal height(const ReadingLine &)
{
    // One meta line high, whatever the line holds.
    return QFontMetricsF(CardFont::meta().font()).height();
}

void paint(QPainter &painter, const ReadingLine &line, QPointF topLeft, qreal width,
           Appearance appearance)
{
    const qreal rowHeight = height(line);
    const qreal middle = topLeft.y() + rowHeight / 2;
    qreal x = topLeft.x();
    // The items stop short of the dot by its side plus one spacing.
    const qreal right = topLeft.x() + width - (line.unread ? UnreadDot::side + readingSpacing : 0);
    if (!line.word.isEmpty())
        x += ShelfMeta::paint(painter, line.word, topLeft, right - x, appearance) + readingSpacing;
    if (line.stars) {
        // For n stars: n sides plus n−1 spacings across, and one side high.
        const QSizeF stars(Stars::count * Stars::side + (Stars::count - 1) * Stars::spacing,
                           Stars::side);
        // Centred vertically on the row.
        Stars::paint(painter, QPointF(x, middle - stars.height() / 2), *line.stars, appearance);
        x += stars.width() + readingSpacing;
    }
    // The minutes are drawn only while room is left, and are cut to what remains.
    if (!line.minutes.isEmpty() && x < right)
        line.minutes.paint(painter, QPointF(x, topLeft.y()), right - x, appearance);
    // The dot's place does not depend on x. It is centred on the row at the right end of the given
    // width.
    if (line.unread)
        UnreadDot::paint(painter,
                         QRectF(topLeft.x() + width - UnreadDot::side, middle - UnreadDot::side / 2,
                                UnreadDot::side, UnreadDot::side),
                         appearance);
}

} // namespace FaceCommon
