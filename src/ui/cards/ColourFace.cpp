/*
 * Builds and paints the colour face. A swatch fills the top of the card, and one line under it
 * holds the colour code at left and the shelf word and note at right. widths decides how the two
 * texts share the line; paint centres that line in the strip below the swatch. height adds the
 * swatch, twice the side inset and the line height.
 */
#include "ui/cards/ColourFace.h"

#include "present/ClipDisplay.h"
#include "ui/cards/CardFoot.h"
#include "ui/clipkit/IndexCard.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace ColourFace {

namespace {

constexpr qreal side = 14;
constexpr qreal gap = 8;

QString tr(const char *text)
{
    return QCoreApplication::translate("ColourFace", text);
}

float unit(double value)
{
    // Each channel is clamped to 0…1 before it reaches QColor.
    return float(std::clamp(value, 0.0, 1.0));
}

qreal metaHeight()
{
    return QFontMetricsF(CardFont::meta().font()).height();
}

qreal lineHeight(const Record &record, qreal width)
{
    // The line is at least as tall as the meta font, even when the code is shorter.
    return std::max(record.code.height(width), metaHeight());
}

qreal naturalWidth(const ShelfMeta::Record &line, qreal room)
{
    return line.word.naturalWidth(room) + line.rest.naturalWidth(room);
}

// Both texts whole when they fit; else the shorter stays whole and the longer is cut.
std::pair<qreal, qreal> widths(const Record &record, qreal room)
{
    // Example: room 200, code 150, trailing 80 and gap 8 total 238, which does not fit. The code
    // is over half the room, and the trailing text is not, so the result is code 112 and trailing
    // 80.
    qreal code = record.code.naturalWidth(room);
    qreal trailing = naturalWidth(record.trailing, room);
    const qreal between = trailing > 0 ? gap : 0;
    if (code + between + trailing <= room)
        return {code, trailing};
    if (code <= room / 2)
        return {code, std::max(0.0, room - code - between)};
    if (trailing <= room / 2)
        return {std::max(0.0, room - trailing - between), trailing};
    return {(room - between) / 2, (room - between) / 2};
}

} // namespace

QColor swatchColour(const std::optional<ClipColor> &colour, Appearance appearance)
{
    // Unparsed text gets the platform grey for the current appearance.
    if (!colour)
        return Theme::Platform::gray.resolve(appearance);
    return QColor::fromRgbF(unit(colour->red), unit(colour->green), unit(colour->blue),
                            unit(colour->alpha));
}

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    Record record;
    record.colour = ClipColor::parse(input.clip.text);
    // A parsed colour is shown as its hex; otherwise the raw text stands as code.
    record.code = CardText(record.colour ? record.colour->hex() : input.clip.text,
                           CardFont{14, QFont::Normal, Theme::Design::Monospaced}, Theme::ink);
    const std::optional<QString> note =
        input.clip.tier == Tier::Ephemeral ? tr("Throwaway · 30 days") : strings.source;
    record.trailing = ShelfMeta::of(input.tab, note);
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    const QRectF swatch(rect.left(), rect.top(), rect.width(),
                        std::min(swatchHeight, rect.height()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath area;
    area.addRect(swatch);
    // The swatch is intersected with the card's outline, so its fill keeps to the rounded corners.
    painter.fillPath(area.intersected(IndexCard::outline(rect)),
                     swatchColour(record.colour, theme.appearance));
    painter.restore();

    const QRectF strip(rect.left() + side, swatch.bottom(), rect.width() - 2 * side,
                       rect.bottom() - swatch.bottom());
    // When the card has a details button, its room is kept free at the right.
    const qreal right = strip.right() - (theme.detailsButton ? CardFoot::detailsRoom : 0);
    const qreal room = std::max(0.0, right - strip.left());
    const auto [codeWidth, trailingWidth] = widths(record, room);
    // The line is centred in the strip but never starts above the strip's top.
    const qreal top = std::max(strip.top(), strip.center().y() - lineHeight(record, codeWidth) / 2);
    const qreal baseline = top + record.code.firstBaseline(codeWidth);
    record.code.paint(painter, QPointF(strip.left(), top), codeWidth, theme.appearance);
    const qreal metaAscent = QFontMetricsF(CardFont::meta().font()).ascent();
    // The trailing text is right-aligned and shares the code's first baseline: its top is that
    // baseline minus the meta ascent.
    ShelfMeta::paint(painter, record.trailing,
                     QPointF(right - trailingWidth, baseline - metaAscent), trailingWidth,
                     theme.appearance);
}

qreal height(const Record &record, qreal width)
{
    return swatchHeight + 2 * side + lineHeight(record, width - 2 * side);
}

} // namespace ColourFace
