/*
 * Builds and paints link cards in four variants chosen by variantOf. Picture shows a picture over
 * a one-line title and a shelf or reading line; Document shows a type glyph beside the file name
 * and host; Reading shows source, title, stars and reason; Plain shows source, title and summary.
 * record() fills only the fields its variant uses, and paint() and height() branch on the same
 * variant. Apart from Picture, paint clips the column to the room above the foot and runs it
 * through fitted(), which drops title and summary lines, while height() measures the column
 * unfitted.
 */
#include "ui/cards/LinkFace.h"

#include "present/ClipDisplay.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/cards/FaceFrame.h"
#include "ui/cards/FacePicture.h"
#include "ui/cards/LinkDocument.h"
#include "ui/kit/DocumentGlyph.h"
#include "ui/kit/Stars.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

namespace LinkFace {

namespace {

constexpr qreal captionSide = 12;
constexpr qreal captionEnd = 10;
constexpr qreal captionSpacing = 3;
constexpr qreal minimumPicture = 60;
constexpr qreal titleTop = 3;
constexpr qreal summaryTop = 4;
constexpr qreal starsTop = 8;
constexpr qreal reasonTop = 2;
constexpr qreal glyphSpacing = 12;

QString tr(const char *text)
{
    return QCoreApplication::translate("LinkFace", text);
}

// The site (else the display source) and the tag, those present joined by " · ".
std::optional<QString> siteAndTag(const Clip &clip, const ClipDisplay &strings)
{
    QStringList parts;
    // The clip's own site comes first; the display source is used only when the clip has no site.
    if (const std::optional<QString> site = clip.site ? clip.site : strings.source)
        parts.append(*site);
    if (const std::optional<QString> tag = ClipCardFace::tag(clip))
        parts.append(*tag);
    // With both present the line reads "site · tag"; with neither, there is no second part.
    return parts.isEmpty() ? std::nullopt : std::optional(parts.join(QStringLiteral(" · ")));
}

CardText metaLine(const QString &text)
{
    return CardText(text, CardFont::meta(), Theme::ink2);
}

CardText titleOf(const FaceInput &input, const ClipDisplay &strings, const CardFont &font,
                 int lines)
{
    return CardText(strings.title, font, Theme::ink, lines).highlight(input.word);
}

// The picture card's caption: the title and the shelf or reading line.
qreal captionHeight(const Record &record, qreal width)
{
    const qreal inner = width - 2 * captionSide;
    // On a picture card, a reading-shelf clip carries the reading line and any other clip the
    // shelf line, since record() sets only one of the two.
    const qreal second = record.readingLine ? FaceCommon::height(*record.readingLine)
                                            : ShelfMeta::height(record.shelfLine);
    return captionEnd + record.title.height(inner) + captionSpacing + second + captionEnd;
}

void paintPicture(QPainter &painter, const Record &record, const QRectF &rect,
                  const FaceTheme &theme)
{
    const qreal caption = captionHeight(record, rect.width());
    // The picture gets the card's height less the caption, but no less than 60, which is the
    // height that height() counts on.
    const qreal pictureHeight = std::max(minimumPicture, rect.height() - caption);
    FacePicture::paint(painter, QRectF(rect.left(), rect.top(), rect.width(), pictureHeight), rect,
                       record.picture, theme);
    // The host's details button stands at the caption's right end.
    const qreal inner = rect.width() - 2 * captionSide;
    const qreal lineWidth = inner - (theme.detailsButton ? CardFoot::detailsRoom : 0);
    const qreal x = rect.left() + captionSide;
    qreal y = rect.top() + pictureHeight + captionEnd;
    y += record.title.paint(painter, QPointF(x, y), inner, theme.appearance) + captionSpacing;
    if (record.readingLine)
        FaceCommon::paint(painter, *record.readingLine, QPointF(x, y), lineWidth, theme.appearance);
    else
        ShelfMeta::paint(painter, record.shelfLine, QPointF(x, y), lineWidth, theme.appearance);
}

// The document, reading and plain cards: the common frame above the foot.
qreal columnHeight(const Record &record, qreal inner)
{
    // A document column is the taller of the glyph and the text beside it; the title wraps in the
    // width left after the glyph and its gap.
    if (record.variant == Variant::Document)
        return std::max(qreal(DocumentGlyph::size.height()),
                        record.title.height(inner - DocumentGlyph::size.width() - glyphSpacing) +
                            captionSpacing + record.host.height(inner));
    // Each optional piece adds its gap and height only when present, in the order paintColumn
    // draws them.
    qreal height = record.source.height(inner) + titleTop + record.title.height(inner);
    if (record.stars) {
        height += starsTop + Stars::side;
        if (!record.reason.isEmpty())
            height += reasonTop + record.reason.height(inner);
    }
    if (!record.summary.isEmpty())
        height += summaryTop + record.summary.height(inner);
    return height;
}

void paintDocument(QPainter &painter, const Record &record, const QRectF &inner,
                   Appearance appearance)
{
    const QRectF glyph(inner.topLeft(), QSizeF(DocumentGlyph::size));
    DocumentGlyph::paint(painter, glyph, record.ext, appearance);
    const qreal x = glyph.right() + glyphSpacing;
    const qreal width = inner.right() - x;
    const qreal y =
        inner.top() + record.title.paint(painter, QPointF(x, inner.top()), width, appearance);
    record.host.paint(painter, QPointF(x, y + captionSpacing), width, appearance);
}

// A title or a summary taller than the room above the foot gives up whole lines, so that
// the last one shown ends in an ellipsis instead of being cut through by the foot's edge; a
// summary with no room for one line is left out.
Record fitted(const Record &record, qreal width, qreal room)
{
    if (record.variant == Variant::Document)
        return record;
    Record shown = record;
    // Each pass takes one line from the title, until source and title fit the room or the title is
    // down to one line; the source line is never dropped.
    while (shown.title.maxLines > 1 &&
           shown.source.height(width) + titleTop + shown.title.height(width) > room)
        shown.title.withMaxLines(shown.title.maxLines - 1);
    // The summary then loses lines the same way, measured against the whole column, and is removed
    // at one line: with a room of 80, a 95-high column and a 3-line summary of 15-high lines, the
    // summary drops to 2 lines and the column fits at 80.
    while (!shown.summary.isEmpty() && columnHeight(shown, width) > room) {
        if (shown.summary.maxLines > 1)
            shown.summary.withMaxLines(shown.summary.maxLines - 1);
        else
            shown.summary = CardText();
    }
    return shown;
}

void paintColumn(QPainter &painter, const Record &record, const QRectF &inner,
                 Appearance appearance)
{
    if (record.variant == Variant::Document) {
        paintDocument(painter, record, inner, appearance);
        return;
    }
    const qreal x = inner.left();
    qreal y =
        inner.top() + record.source.paint(painter, inner.topLeft(), inner.width(), appearance);
    y +=
        titleTop + record.title.paint(painter, QPointF(x, y + titleTop), inner.width(), appearance);
    if (record.stars) {
        Stars::paint(painter, QPointF(x, y + starsTop), *record.stars, appearance);
        y += starsTop + Stars::side + reasonTop;
        record.reason.paint(painter, QPointF(x, y), inner.width(), appearance);
    }
    if (!record.summary.isEmpty())
        record.summary.paint(painter, QPointF(x, y + summaryTop), inner.width(), appearance);
}

} // namespace

Variant variantOf(const Clip &clip, bool hasPicture)
{
    // The checks run in order: a link with a picture is a Picture card even when it points at a
    // document or sits on the reading shelf, and a document link on the reading shelf is a
    // Document card.
    if (hasPicture)
        return Variant::Picture;
    if (LinkDocument::of(clip.text))
        return Variant::Document;
    if (clip.shelf() == Collection::Read)
        return Variant::Reading;
    return Variant::Plain;
}

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    const Clip &clip = input.clip;
    Record record;
    record.picture = ClipCardFace::imageURL(clip, input.imagesFolder);
    record.variant = variantOf(clip, record.picture.has_value());
    switch (record.variant) {
    case Variant::Picture:
        record.title = titleOf(input, strings, CardFont::cardTitle(), 1);
        if (clip.shelf() == Collection::Read)
            record.readingLine = FaceCommon::readingLine(input);
        else
            record.shelfLine = ShelfMeta::of(input.tab, siteAndTag(clip, strings));
        break;
    case Variant::Document: {
        // Document is chosen only when LinkDocument::of succeeds on this same text, so the
        // dereference has a value.
        const LinkDocument document = *LinkDocument::of(clip.text);
        record.ext = document.ext;
        record.title =
            CardText(document.name, CardFont::cardTitle(), Theme::ink, 2).highlight(input.word);
        record.host = metaLine(document.host);
        record.foot = FaceCommon::foot(input, strings, FaceCommon::when(input, strings));
        break;
    }
    case Variant::Reading:
        record.source = metaLine(strings.source.value_or(QString()));
        record.title = titleOf(input, strings, CardFont::readTitle(), 2);
        // The stars show readingValue; a reason is kept only when there is a value for it to go
        // with.
        record.stars = clip.readingValue;
        if (clip.readingValue && clip.readingReason)
            record.reason = CardText(*clip.readingReason, CardFont::meta(), Theme::ink2, 0);
        // The reading foot carries the shelf word and the minutes, neither the source nor
        // the tag.
        record.foot =
            CardFoot::of(input.tab,
                         clip.readingMinutes ? std::optional(tr("%1 min").arg(*clip.readingMinutes))
                                             : std::nullopt,
                         {}, !clip.readAt);
        break;
    case Variant::Plain:
        record.source = metaLine(strings.source.value_or(QString()));
        record.title = titleOf(input, strings, CardFont::cardTitle(), 2);
        if (strings.detail.type == ClipDisplay::Detail::Type::Text)
            record.summary = CardText(strings.detail.text, CardFont::meta(), Theme::ink2, 3)
                                 .highlight(input.word);
        record.foot = FaceCommon::foot(input, strings, FaceCommon::when(input, strings));
        break;
    }
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    if (record.variant == Variant::Picture) {
        paintPicture(painter, record, rect, theme);
        return;
    }
    const QRectF inner = FaceFrame::inner(rect);
    // The room above the foot is the inner height less the foot and the gap above it; it is
    // clamped to zero for the clip, so a card with no room paints no column.
    const qreal above = inner.height() - CardFoot::height(record.foot) - FaceFrame::gap;
    painter.save();
    painter.setClipRect(QRectF(inner.left(), inner.top(), inner.width(), std::max(0.0, above)),
                        Qt::IntersectClip);
    // Fitting happens at paint time against the real rect, so the stored record keeps its full
    // title and summary line limits, which height() uses.
    paintColumn(painter, fitted(record, inner.width(), above), inner, theme.appearance);
    painter.restore();
    CardFoot::paint(painter, record.foot, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    // A Picture card is measured with its picture at the 60 minimum; paintPicture gives any extra
    // height to the picture.
    if (record.variant == Variant::Picture)
        return minimumPicture + captionHeight(record, width);
    return FaceFrame::height(columnHeight(record, FaceFrame::innerWidth(width)), record.foot);
}

} // namespace LinkFace
