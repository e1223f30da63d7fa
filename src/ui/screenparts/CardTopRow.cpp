/*
 * Paints the top row of a clip's card: a rounded paper card, a lead glyph on the left, an optional
 * shortcut badge and pin on the right, and between them a title line with search marks over a meta
 * line, then a shelf strip and a border. title and meta pick their texts from a ClipDisplay. paint
 * places the trailing marks first, to learn how much room the texts have, and calls paintLead for
 * the glyph. Fonts and the shadow are built once, as function statics.
 */
#include "ui/screenparts/CardTopRow.h"

#include "present/ClipDisplay.h"
#include "present/PanelWords.h"
#include "present/TextHelpers.h"
#include "store/ParsedQuery.h"
#include "ui/clipkit/CardTab.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/clipkit/SearchHighlight.h"
#include "ui/kit/DocumentGlyph.h"
#include "ui/kit/FileGlyph.h"
#include "ui/kit/PictureFill.h"
#include "ui/kit/ShapedText.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {

constexpr qreal padding = 12;
constexpr qreal spacing = 12;
constexpr qreal cornerRadius = 9;
constexpr qreal minimumGap = 6;
constexpr qreal stripWidth = 34;
constexpr qreal stripHeight = 3;
constexpr qreal stripInset = 14;
constexpr qreal badgeRadius = 5;
const QString separator = QStringLiteral(" \u00b7 ");

// Both fonts are made on the first call and reused; a selected row's title is heavier.
const QFont &titleFont(bool selected)
{
    static const QFont medium = Theme::font(14, QFont::Medium);
    static const QFont semibold = Theme::font(14, QFont::DemiBold);
    return selected ? semibold : medium;
}

const QFont &metaFont()
{
    static const QFont font = Theme::Font::meta();
    return font;
}

// The file name a document link ends in, with its escapes decoded when they decode.
std::optional<QString> documentName(const Clip &clip)
{
    // Only a first line that ends in a document extension gives a name: the last segment of its
    // path.
    const QString first = ClipDisplay::firstLine(clip.text);
    if (!CardLead::documentExtension(first))
        return std::nullopt;
    const QString path = QUrl(first).path(QUrl::FullyEncoded);
    const QString raw = path.mid(path.lastIndexOf(u'/') + 1);
    const QString decoded = QUrl::fromPercentEncoding(raw.toUtf8());
    // When decoding brings in replacement characters that the raw name lacks, the escapes did not
    // form UTF-8 and the raw name is kept: "%FF.pdf" stays as it is, while "q3%20report.pdf"
    // becomes "q3 report.pdf".
    if (decoded.contains(QChar::ReplacementCharacter) && !raw.contains(QChar::ReplacementCharacter))
        return raw;
    return decoded;
}

void paintShadow(QPainter &painter, const QRectF &shape)
{
    static const SoftShadow shadow{QColor::fromRgbF(0.24f, 0.19f, 0.12f, 0.12f), 6, QPointF(0, 3),
                                   cornerRadius};
    shadow.paint(painter, shape);
}

} // namespace

// A secret shows the display's title. An untitled address shows its document's file name, and
// untitled Markdown or text shows its first line as plain text; anything else shows the title with
// its prefix.
QString CardTopRow::title(const ClipDisplay &display)
{
    const Clip &clip = display.clip;
    if (clip.sensitive)
        return display.title;
    if (clip.kind == ClipKind::Url && !clip.title) {
        if (const std::optional<QString> name = documentName(clip))
            return *name;
    }
    if ((clip.kind == ClipKind::Markdown || clip.kind == ClipKind::Text) && !clip.title)
        return ClipDisplay::plain(ClipDisplay::firstLine(clip.text));
    return display.titlePrefix.value_or(QString()) + display.title;
}

QString CardTopRow::meta(const ClipDisplay &display)
{
    const Clip &clip = display.clip;
    // A secret with a secret detail shows that detail and nothing else.
    if (clip.sensitive && display.detail.type == ClipDisplay::Detail::Type::Secret)
        return display.detail.text;
    QStringList parts;
    if (display.source)
        parts.append(*display.source);
    if (clip.readingMinutes)
        parts.append(PanelWords::minutes(*clip.readingMinutes));
    // The user's tags replace the clip's tags when they are set, and only the first tag is shown.
    // The creation time appears only when there is no tag, source or reading time.
    const QStringList tags = clip.userTags.value_or(clip.tags);
    if (!tags.isEmpty())
        parts.append(tags.first());
    else if (parts.isEmpty())
        parts.append(ClipDisplay::shortTime(clip.createdAt, display.now, display.calendar));
    return parts.join(separator);
}

QString CardTopRow::highlightWord(const QString &query)
{
    // Only the free text parsed from the query, trimmed of spaces and tabs, is marked in the
    // title.
    return trimSpacesAndTabs(ParsedQuery::parse(query).text);
}

void CardTopRow::paint(QPainter &painter, const QRectF &bounds, const Row &row,
                       const ClipDisplay &display, const Pictures &pictures,
                       const QPalette &palette)
{
    const Appearance appearance = appearanceOf(palette);
    const Clip &clip = row.clip;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity covers everything painted up to the final restore, the border included.
    if (clip.tier == Tier::Ephemeral)
        painter.setOpacity(0.8);
    // The shadow goes down before the paper, so the card covers all but its edge.
    if (row.selected)
        paintShadow(painter, bounds);
    QPainterPath outline;
    outline.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(outline, Theme::paper.resolve(appearance));

    const qreal centre = bounds.center().y();
    const QRectF glyph(bounds.left() + padding, centre - glyphSide / 2, glyphSide, glyphSide);
    paintLead(painter, glyph, CardLead::of(clip), pictures, palette);

    // The trailing marks first, so the texts know their room.
    qreal right = bounds.right() - padding;
    // The badge box is the text's width plus 12 and its height plus 2, centred on the row; the
    // room to its left starts one spacing past it.
    if (row.shortcut) {
        const QFont badgeFont = Theme::font(12, QFont::Medium);
        const QString badge = PanelWords::shortcutBadge(*row.shortcut);
        const QFontMetricsF metrics(badgeFont);
        const QRectF box(right - metrics.horizontalAdvance(badge) - 12,
                         centre - (metrics.height() + 2) / 2, metrics.horizontalAdvance(badge) + 12,
                         metrics.height() + 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::ink.withOpacity(0.05).resolve(appearance));
        painter.drawRoundedRect(box, badgeRadius, badgeRadius);
        painter.setFont(badgeFont);
        painter.setPen(Theme::ink3.resolve(appearance));
        painter.drawText(box, Qt::AlignCenter, badge);
        right = box.left() - spacing;
    }
    if (clip.pinned) {
        // The pin is as tall as an 11-size line, and the room narrows again by its side plus
        // spacing.
        const qreal side = QFontMetricsF(Theme::font(11)).height();
        Symbols::paint(painter, QRectF(right - side, centre - side / 2, side, side),
                       QStringLiteral("pin.fill"), Theme::ink3.resolve(appearance));
        right -= side + spacing;
    }

    const qreal left = glyph.right() + spacing;
    // The texts fill the room from the glyph to the trailing marks, less minimumGap; when no room
    // is left, neither line is drawn.
    const qreal width = right - minimumGap - left;
    const QFont &titleLineFont = titleFont(row.selected);
    const QFontMetricsF titleMetrics(titleLineFont);
    const QFontMetricsF metaMetrics(metaFont());
    // The two lines, with 1 between them, are centred as one block.
    const qreal block = titleMetrics.height() + 1 + metaMetrics.height();
    const qreal top = centre - block / 2;
    if (width > 0) {
        const QString title =
            ShapedText::elided(ClipRow::cutLine(CardTopRow::title(display)), titleLineFont, width);
        const qreal baseline = top + titleMetrics.ascent();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::highlight.resolve(appearance));
        // The marks are found in the elided title, so their positions match what is drawn. They
        // are painted before the text so that the text lies on top, each 1 wider on both sides.
        for (const TextRange &mark : SearchHighlight::mark(title, highlightWord(row.query))) {
            const qreal from = titleMetrics.horizontalAdvance(title.left(mark.start));
            const qreal span = titleMetrics.horizontalAdvance(title.mid(mark.start, mark.length));
            painter.drawRoundedRect(QRectF(left + from - 1, top, span + 2, titleMetrics.height()),
                                    3, 3);
        }
        painter.setFont(titleLineFont);
        ShapedText::draw(painter, QPointF(left, baseline), title, Theme::ink.resolve(appearance));
        const QString meta =
            ShapedText::elided(ClipRow::cutLine(CardTopRow::meta(display)), metaFont(), width);
        painter.setFont(metaFont());
        ShapedText::draw(painter,
                         QPointF(left, top + titleMetrics.height() + 1 + metaMetrics.ascent()),
                         meta, Theme::ink2.resolve(appearance));
    }

    // The strip's rectangle is raised by 2 and clipped to its area, so only its bottom corners
    // show rounded against the card's top edge.
    if (const std::optional<Collection> shelf = CardTab::of(clip).shelf()) {
        QPainterPath strip;
        const QRectF area(bounds.left() + stripInset, bounds.top(), stripWidth, stripHeight);
        strip.addRoundedRect(area.adjusted(0, -2, 0, 0), 2, 2);
        painter.save();
        painter.setClipRect(area);
        painter.fillPath(strip, Theme::pigment(*shelf).resolve(appearance));
        painter.restore();
    }
    const qreal border = row.selected ? 2.5 : 0.5;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(row.selected ? Theme::accent.resolve(appearance) : QColor::fromRgbF(0, 0, 0, 0.08f),
             border));
    // The stroke is inset by half its width so that it stays inside the bounds, and the corner
    // radius shrinks by the same amount: a selected border of 2.5 is inset 1.25 with a radius of
    // 7.75.
    const QRectF inner = bounds.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.drawRoundedRect(inner, cornerRadius - border / 2, cornerRadius - border / 2);
    painter.restore();
}

void CardTopRow::paintLead(QPainter &painter, const QRectF &frame, const CardLead &lead,
                           const Pictures &pictures, const QPalette &palette)
{
    const Appearance appearance = appearanceOf(palette);
    const QPointF centre = frame.center();
    const auto centred = [&centre](qreal width, qreal height) {
        return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
    };
    // Each kind is drawn centred in the frame and returns at once.
    switch (lead.kind) {
    case CardLead::Kind::Symbol: {
        const qreal side = QFontMetricsF(Theme::font(15)).height();
        Symbols::paint(painter, centred(side, side), lead.symbol, Theme::ink2.resolve(appearance));
        return;
    }
    case CardLead::Kind::Swatch:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(float(lead.swatch.red), float(lead.swatch.green),
                                          float(lead.swatch.blue), float(lead.swatch.alpha)));
        painter.drawRoundedRect(centred(28, 28), 7, 7);
        return;
    case CardLead::Kind::Picture: {
        const QRectF area = centred(40, 30);
        QPainterPath clip;
        clip.addRoundedRect(area, 5, 5);
        painter.save();
        painter.setClipPath(clip);
        // A pressboard fill stands in until the picture arrives.
        if (pictures.picture.isNull())
            painter.fillRect(area, Theme::pressboard.resolve(appearance));
        else
            PictureFill::paint(painter, area, pictures.picture, Qt::AlignCenter);
        painter.restore();
        return;
    }
    case CardLead::Kind::Mark:
        painter.setFont(Theme::font(13, QFont::Normal, Theme::Design::Monospaced));
        painter.setPen(Theme::ink2.resolve(appearance));
        painter.drawText(frame, Qt::AlignCenter, lead.mark);
        return;
    case CardLead::Kind::File: {
        const qreal side = FileGlyph::side * 0.62;
        // The icon is painted into a rectangle rounded to whole pixels, 0.62 of the file glyph's
        // side.
        pictures.fileIcon.paint(&painter, centred(side, side).toAlignedRect());
        return;
    }
    case CardLead::Kind::Document:
        DocumentGlyph::paint(
            painter, centred(DocumentGlyph::size.width() * 0.6, DocumentGlyph::size.height() * 0.6),
            lead.ext, appearance);
        return;
    }
}
