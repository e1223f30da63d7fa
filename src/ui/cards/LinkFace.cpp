#include "ui/cards/LinkFace.h"

#include "present/ClipDisplay.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/cards/FacePicture.h"
#include "ui/cards/LinkDocument.h"
#include "ui/kit/DocumentGlyph.h"
#include "ui/kit/Stars.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

namespace LinkFace {

namespace {

constexpr qreal padding = 14;
constexpr qreal footGap = 12;
constexpr qreal captionSide = 12;
constexpr qreal captionEnd = 10;
constexpr qreal captionSpacing = 3;
constexpr qreal minimumPicture = 60;
constexpr qreal titleTop = 3;
constexpr qreal summaryTop = 4;
constexpr qreal starsTop = 8;
constexpr qreal reasonTop = 2;
constexpr qreal glyphSpacing = 12;
constexpr qreal readingSpacing = 7;
// A card is only so tall; a longer reason ends in an ellipsis.
constexpr int reasonLines = 3;

QString tr(const char *text)
{
    return QCoreApplication::translate("LinkFace", text);
}

QString minutesText(const std::optional<int> &minutes)
{
    return minutes ? tr("%1 min").arg(*minutes) : QString();
}

CardText metaLine(const QString &text)
{
    return CardText(text, FontSpec::meta(), Theme::ink2);
}

void fillReading(Record &record, const FaceInput &input)
{
    record.readingLine = true;
    record.shelfWord = metaLine(input.tab.words().value_or(QString()));
    record.stars = input.clip.readingValue;
    record.minutes = metaLine(minutesText(input.clip.readingMinutes));
    record.unread = !input.clip.readAt;
}

// A title that is only the address reads as content, in regular weight.
FontSpec titleFont(FontSpec font, const ClipDisplay &strings)
{
    if (strings.titleIsRaw)
        font.weight = QFont::Normal;
    return font;
}

qreal starsWidth()
{
    return Stars::count * Stars::side + (Stars::count - 1) * Stars::spacing;
}

// The picture card's caption: the title and the shelf or reading line.
qreal captionHeight(const Record &record, qreal width)
{
    const qreal inner = width - 2 * captionSide;
    const qreal second = record.readingLine ? FaceFoot::height() : record.shelfLine.height(inner);
    return captionEnd + record.title.height(inner) + captionSpacing + second + captionEnd;
}

void paintReadingLine(QPainter &painter, const Record &record, const QRectF &line,
                      const FaceTheme &theme)
{
    const qreal lineHeight = FaceFoot::height();
    qreal x = line.left();
    const auto text = [&](const CardText &part) {
        if (part.isEmpty())
            return;
        const qreal width = part.naturalWidth(line.width());
        part.paint(painter, QPointF(x, line.top()), width, theme.appearance);
        x += width + readingSpacing;
    };
    text(record.shelfWord);
    if (record.stars) {
        Stars::paint(painter, QPointF(x, line.top() + (lineHeight - Stars::side) / 2),
                     *record.stars, theme.appearance);
        x += starsWidth() + readingSpacing;
    }
    text(record.minutes);
    if (record.unread) {
        FaceFoot dot;
        dot.unreadDot = true;
        dot.paint(painter, QRectF(line.left(), line.top(), line.width(), lineHeight), theme);
    }
}

void paintPicture(QPainter &painter, const Record &record, const QRectF &rect,
                  const FaceTheme &theme)
{
    const qreal caption = captionHeight(record, rect.width());
    const qreal pictureHeight = std::max(minimumPicture, rect.height() - caption);
    FacePicture::paint(painter, QRectF(rect.left(), rect.top(), rect.width(), pictureHeight), rect,
                       record.picture, theme);
    const qreal inner = rect.width() - 2 * captionSide;
    qreal y = rect.top() + pictureHeight + captionEnd;
    const qreal x = rect.left() + captionSide;
    y += record.title.paint(painter, QPointF(x, y), inner, theme.appearance) + captionSpacing;
    if (record.readingLine)
        paintReadingLine(painter, record, QRectF(x, y, inner, FaceFoot::height()), theme);
    else
        record.shelfLine.paint(painter, QPointF(x, y),
                               inner - (theme.detailsButton ? FaceFoot::detailsRoom : 0),
                               theme.appearance);
}

// The document, reading and plain cards: a padded column with the foot at the bottom.
qreal columnHeight(const Record &record, qreal inner)
{
    switch (record.variant) {
    case Variant::Document:
        return std::max(qreal(DocumentGlyph::size.height()),
                        record.title.height(inner - DocumentGlyph::size.width() - glyphSpacing) +
                            captionSpacing + record.host.height(inner));
    case Variant::Reading: {
        qreal height = record.source.height(inner) + titleTop + record.title.height(inner);
        if (record.stars) {
            height += starsTop + Stars::side;
            if (!record.reason.isEmpty())
                height += reasonTop + record.reason.height(inner);
        }
        return height;
    }
    case Variant::Plain:
    case Variant::Picture:
        break;
    }
    qreal height = record.source.height(inner) + titleTop + record.title.height(inner);
    if (!record.summary.isEmpty())
        height += summaryTop + record.summary.height(inner);
    return height;
}

void paintColumn(QPainter &painter, const Record &record, const QRectF &inner,
                 const FaceTheme &theme)
{
    const Appearance appearance = theme.appearance;
    qreal y = inner.top();
    if (record.variant == Variant::Document) {
        const QRectF glyph(inner.topLeft(), QSizeF(DocumentGlyph::size));
        DocumentGlyph::paint(painter, glyph, record.ext, appearance);
        const qreal x = glyph.right() + glyphSpacing;
        const qreal width = inner.right() - x;
        y += record.title.paint(painter, QPointF(x, y), width, appearance) + captionSpacing;
        record.host.paint(painter, QPointF(x, y), width, appearance);
        return;
    }
    y += record.source.paint(painter, QPointF(inner.left(), y), inner.width(), appearance);
    y += titleTop;
    y += record.title.paint(painter, QPointF(inner.left(), y), inner.width(), appearance);
    if (record.variant == Variant::Reading) {
        if (!record.stars)
            return;
        y += starsTop;
        Stars::paint(painter, QPointF(inner.left(), y), *record.stars, appearance);
        y += Stars::side + reasonTop;
        record.reason.paint(painter, QPointF(inner.left(), y), inner.width(), appearance);
        return;
    }
    if (!record.summary.isEmpty())
        record.summary.paint(painter, QPointF(inner.left(), y + summaryTop), inner.width(),
                             appearance);
}

} // namespace

Variant variantOf(const Clip &clip, bool hasPicture)
{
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
    const bool onRead = clip.shelf() == Collection::Read;
    switch (record.variant) {
    case Variant::Picture:
        record.title =
            CardText(strings.title, titleFont(FontSpec::cardTitle(), strings), Theme::ink)
                .highlight(input.word);
        if (onRead)
            fillReading(record, input);
        else
            record.shelfLine = metaLine(FaceFoot::shelfMeta(
                input.tab, FaceFoot::joined(
                               {clip.site ? clip.site : strings.source, ClipCardFace::tag(clip)})));
        break;
    case Variant::Document: {
        const LinkDocument document = *LinkDocument::of(clip.text);
        record.ext = document.ext;
        record.title =
            CardText(document.name, FontSpec::cardTitle(), Theme::ink, 2).highlight(input.word);
        record.host = metaLine(document.host);
        record.foot = FaceFoot::shared(input, strings);
        break;
    }
    case Variant::Reading:
        record.source = metaLine(strings.source.value_or(QString()));
        record.title =
            CardText(strings.title, titleFont(FontSpec::readTitle(), strings), Theme::ink, 2)
                .highlight(input.word);
        record.stars = clip.readingValue;
        if (clip.readingValue && clip.readingReason)
            record.reason =
                CardText(*clip.readingReason, FontSpec::meta(), Theme::ink2, reasonLines);
        record.foot = FaceFoot::of(CardTab::none(), minutesText(clip.readingMinutes));
        record.foot.unreadDot = !clip.readAt;
        break;
    case Variant::Plain:
        record.source = metaLine(strings.source.value_or(QString()));
        record.title =
            CardText(strings.title, titleFont(FontSpec::cardTitle(), strings), Theme::ink, 2)
                .highlight(input.word);
        if (strings.detail.type == ClipDisplay::Detail::Type::Text)
            record.summary = CardText(strings.detail.text, FontSpec::meta(), Theme::ink2, 3)
                                 .highlight(input.word);
        record.foot = FaceFoot::shared(input, strings);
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
    const QRectF inner = rect.adjusted(padding, padding, -padding, -padding);
    painter.save();
    painter.setClipRect(QRectF(inner.left(), inner.top(), inner.width(),
                               std::max(0.0, inner.height() - FaceFoot::height() - footGap)),
                        Qt::IntersectClip);
    paintColumn(painter, record, inner, theme);
    painter.restore();
    record.foot.paint(painter, inner, theme);
}

qreal height(const Record &record, qreal width)
{
    if (record.variant == Variant::Picture)
        return minimumPicture + captionHeight(record, width);
    const qreal inner = width - 2 * padding;
    return padding + columnHeight(record, inner) + footGap + FaceFoot::height() + padding;
}

} // namespace LinkFace
