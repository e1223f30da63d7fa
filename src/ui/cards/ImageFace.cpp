/*
 * Picks and paints one of three layouts for an image card. record() reads the picture URL and the
 * size stated in the clip text, chooses the layout with layoutOf, and fills only that layout's
 * fields: the caption for Wide, the chip parts for Full, the foot for NoPicture. paint() and
 * height() switch on the same stored layout, so the fields only match when the record comes from
 * record(). Wide puts a caption under a picture at least 60 high; Full fills the whole card and
 * lays the chip on it, plus the details button's backing disc when the button is shown.
 */
#include "ui/cards/ImageFace.h"

#include "present/ClipDisplay.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/cards/FaceCommon.h"
#include "ui/cards/FaceFrame.h"
#include "ui/cards/FacePicture.h"
#include "ui/cards/StatedImageSize.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Symbols.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace ImageFace {

namespace {

constexpr qreal minimumPicture = 60;
constexpr qreal hairline = 0.5;
constexpr qreal captionSide = 12;
constexpr qreal captionEnd = 9;
constexpr qreal captionSpacing = 2;
constexpr qreal chipSide = 10;
constexpr qreal chipEnd = 4;
constexpr qreal chipSpacing = 6;
constexpr qreal chipRadius = 9;
constexpr qreal chipInset = 10;
constexpr qreal chipOpacity = 0.86;
constexpr qreal symbolGap = 6;
// A full picture is as tall as it is wide when the card fits its content.
constexpr qreal fullAspect = 1;

QString tr(const char *text)
{
    return QCoreApplication::translate("ImageFace", text);
}

qreal metaHeight()
{
    return QFontMetricsF(CardFont::meta().font()).height();
}

// Where the card puts its details button: 22 across, 8 in from the right edge, level with the
// foot line 14 above the bottom edge.
QRectF detailsButtonArea(const QRectF &card)
{
    constexpr qreal side = 22;
    // The centre is the middle of the foot line: one padding plus half a meta line up from the
    // bottom edge.
    const qreal centre = card.bottom() - FaceFrame::padding - metaHeight() / 2;
    return {card.right() - 8 - side, centre - side / 2, side, side};
}

qreal captionHeight(const Record &record, qreal width)
{
    const qreal inner = width - 2 * captionSide;
    return captionEnd + record.title.height(inner) + captionSpacing +
           ShelfMeta::height(record.caption) + captionEnd;
}

void paintWide(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    // The picture gets what the caption leaves, but never less than 60: a 200-high card with an
    // 80-high caption gets a 120-high picture, while a 100-high card still gets 60.
    const qreal pictureHeight =
        std::max(minimumPicture, rect.height() - captionHeight(record, rect.width()));
    const QRectF area(rect.left(), rect.top(), rect.width(), pictureHeight);
    FacePicture::paint(painter, area, rect, record.picture, theme, Qt::AlignTop | Qt::AlignLeft);
    painter.fillRect(QRectF(area.left(), area.bottom() - hairline, area.width(), hairline),
                     QColor::fromRgbF(0, 0, 0, 0.08f));
    const qreal inner = rect.width() - 2 * captionSide;
    const qreal x = rect.left() + captionSide;
    qreal y = area.bottom() + captionEnd;
    y += record.title.paint(painter, QPointF(x, y), inner, theme.appearance) + captionSpacing;
    // Only the meta line gives up room for the details button; the title keeps the full caption
    // width.
    ShelfMeta::paint(painter, record.caption, QPointF(x, y),
                     inner - (theme.detailsButton ? CardFoot::detailsRoom : 0), theme.appearance);
}

void paintChip(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    // Room for text is the card width less the inset on both sides, the chip's own side padding on
    // both sides and, when a button is shown, the button's room.
    const qreal room = rect.width() - 2 * chipInset - 2 * chipSide -
                       (theme.detailsButton ? CardFoot::detailsRoom : 0);
    QList<const CardText *> parts;
    for (const CardText *part : {&record.chipWord, &record.chipLabel, &record.chipText}) {
        if (!part->isEmpty())
            parts.append(part);
    }
    // When there are no parts or no width is left for text, the chip is not drawn at all.
    if (parts.isEmpty() || room <= 0)
        return;
    // Each part takes what it needs; the recognised text, last, gets what is left.
    QList<qreal> widths;
    qreal used = 0;
    for (const CardText *part : parts) {
        // With 200 of room and parts whose natural widths are 40, 30 and 150, the widths are 40,
        // 30 and 118 (200 − 46 − 36); used ends at 200 once the trailing 6 is removed.
        const qreal width = std::min(part->naturalWidth(room), std::max(0.0, room - used));
        widths.append(width);
        used += width + chipSpacing;
    }
    used -= chipSpacing;
    const qreal lineHeight = metaHeight();
    // The chip fits its parts: it sits chipInset from the left and bottom edges, and is one meta
    // line plus chipEnd above and below tall.
    const QRectF chip(rect.left() + chipInset, rect.bottom() - chipInset - lineHeight - 2 * chipEnd,
                      used + 2 * chipSide, lineHeight + 2 * chipEnd);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::ink3.withOpacity(0.18).resolve(theme.appearance), 0.5));
    painter.setBrush(Theme::paper.withOpacity(chipOpacity).resolve(theme.appearance));
    painter.drawPath(Shapes::roundedRect(chip, chipRadius));
    painter.restore();
    qreal x = chip.left() + chipSide;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        parts[i]->paint(painter, QPointF(x, chip.top() + chipEnd), widths[i], theme.appearance);
        x += widths[i] + chipSpacing;
    }
}

// The details button stands on the picture; a disc of the chip's material keeps it legible.
void paintButtonBacking(QPainter &painter, const QRectF &rect, const FaceTheme &theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::ink3.withOpacity(0.18).resolve(theme.appearance), 0.5));
    painter.setBrush(Theme::paper.withOpacity(chipOpacity).resolve(theme.appearance));
    painter.drawEllipse(detailsButtonArea(rect));
    painter.restore();
}

void paintNoPicture(QPainter &painter, const Record &record, const QRectF &rect,
                    const FaceTheme &theme)
{
    const QRectF inner = FaceFrame::inner(rect);
    const qreal lineHeight = record.title.height(inner.width());
    // The symbol is a square as tall as the title measured across the full inner width.
    const qreal symbol = lineHeight;
    Symbols::paint(painter, QRectF(inner.left(), inner.top(), symbol, symbol),
                   QStringLiteral("photo"), Theme::ink.resolve(theme.appearance));
    const qreal x = inner.left() + symbol + symbolGap;
    record.title.paint(painter, QPointF(x, inner.top()), inner.right() - x, theme.appearance);
    CardFoot::paint(painter, record.foot, inner, theme);
}

} // namespace

Layout layoutOf(const std::optional<QSize> &size, bool hasPicture)
{
    if (!hasPicture)
        return Layout::NoPicture;
    // Only a stated size wider than tall gives Wide: 1200 × 800 is Wide, while 800 × 1200, 800 ×
    // 800 and a picture with no stated size are all Full.
    if (size && size->height() < size->width())
        return Layout::Wide;
    return Layout::Full;
}

QString recognisedText(const QString &text)
{
    const qsizetype blank = text.indexOf(QStringLiteral("\n\n"));
    // Skips both newlines and trims: "Shot\n\n  Hello \n" gives "Hello"; text with no blank line
    // gives an empty string, and then the chip gets no "Text" label.
    return blank < 0 ? QString() : text.mid(blank + 2).trimmed();
}

Record record(const FaceInput &input)
{
    const ClipDisplay strings = input.strings();
    Record record;
    record.picture = ClipCardFace::imageURL(input.clip, input.imagesFolder);
    const std::optional<QSize> size = StatedImageSize::of(input.clip.text);
    // layoutOf returns Wide only when a size is present, so the Wide case below can dereference
    // size.
    record.layout = layoutOf(size, record.picture.has_value());
    record.title = CardText(strings.title, CardFont::cardTitle(), Theme::ink).highlight(input.word);
    switch (record.layout) {
    case Layout::Wide:
        record.caption = ShelfMeta::of(
            input.tab, tr("Screenshot · %1 × %2").arg(size->width()).arg(size->height()));
        break;
    case Layout::Full: {
        const QString recognised = recognisedText(input.clip.text);
        record.chipWord = ShelfMeta::of(input.tab, std::nullopt).word;
        if (!recognised.isEmpty()) {
            record.chipLabel = CardText(tr("Text"), CardFont::meta(), Theme::ink2);
            CardFont bold = CardFont::meta();
            bold.weight = QFont::DemiBold;
            record.chipText = CardText(recognised, bold, Theme::ink);
        }
        // The chip is drawn when there is a shelf word or recognised text; the label is set only
        // together with its text.
        record.chip = !record.chipWord.isEmpty() || !record.chipText.isEmpty();
        break;
    }
    case Layout::NoPicture:
        record.foot = FaceCommon::foot(input, strings, FaceCommon::when(input, strings));
        break;
    }
    return record;
}

void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme)
{
    switch (record.layout) {
    case Layout::Wide:
        paintWide(painter, record, rect, theme);
        return;
    case Layout::Full:
        FacePicture::paint(painter, rect, rect, record.picture, theme);
        if (record.chip)
            paintChip(painter, record, rect, theme);
        // The backing disc is painted after the chip, and only while the button is on screen.
        if (theme.detailsShown)
            paintButtonBacking(painter, rect, theme);
        return;
    case Layout::NoPicture:
        paintNoPicture(painter, record, rect, theme);
        return;
    }
}

qreal height(const Record &record, qreal width)
{
    switch (record.layout) {
    case Layout::Wide:
        // A Wide card is measured with its picture at the 60 minimum plus the caption; paintWide
        // gives any extra card height to the picture.
        return minimumPicture + captionHeight(record, width);
    case Layout::Full:
        // A full picture's card is square: 240 wide gives 240 high.
        return width * fullAspect;
    case Layout::NoPicture:
        break;
    }
    // NoPicture is measured as the title, at the frame's inner width, above the foot.
    return FaceFrame::height(record.title.height(FaceFrame::innerWidth(width)), record.foot);
}

} // namespace ImageFace
