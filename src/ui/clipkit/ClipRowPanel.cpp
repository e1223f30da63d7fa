/*
 * Paints the panel look of a clip row in layers: the card ground, the leading glyph, the title and
 * meta lines, and the card's edge with its shelf strip. panelTitle and panelMeta turn a
 * ClipDisplay into the two texts, and highlightWord picks the part of the search query to mark in
 * the title. paintPanelLines first lets paintTrailingMarks claim the right end for the shortcut
 * badge and pin, then fits both texts into what is left. paintCardGround lowers the painter's
 * opacity to 0.8 for ephemeral clips and does not restore it, so anything painted afterwards with
 * the same painter is dimmed too.
 */
#include "present/ClipDisplay.h"
#include "present/PanelWords.h"
#include "present/TextHelpers.h"
#include "store/ParsedQuery.h"
#include "ui/clipkit/CardLead.h"
#include "ui/clipkit/CardTab.h"
#include "ui/clipkit/ClipRowLooks.h"
#include "ui/clipkit/SearchHighlight.h"
#include "ui/kit/DocumentGlyph.h"
#include "ui/kit/FileGlyph.h"
#include "ui/kit/PictureFill.h"
#include "ui/kit/ShapedText.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {

// Inner margin between the card's right edge and the trailing marks, and the space left between
// neighbouring marks.
constexpr qreal cardPadding = 12;
constexpr qreal cardSpacing = 12;
constexpr qreal cardCornerRadius = 9;
// Space kept between the end of the texts and the first trailing mark.
constexpr qreal cardMinimumGap = 6;
// The shelf strip on the card's top edge: 34 wide, 3 tall, starting 14 in from the card's left.
constexpr qreal cardStripWidth = 34;
constexpr qreal cardStripHeight = 3;
constexpr qreal cardStripInset = 14;
constexpr qreal badgeRadius = 5;
// Joins the meta parts with a spaced middle dot, as in "a · b".
const QString cardSeparator = QStringLiteral(" \u00b7 ");

// Built once in statics, so the returned reference outlives the call; semibold marks the selected
// card.
const QFont &cardTitleFont(bool selected)
{
    static const QFont medium = Theme::asTyped(Theme::font(14, QFont::Medium));
    static const QFont semibold = Theme::asTyped(Theme::font(14, QFont::DemiBold));
    return selected ? semibold : medium;
}

const QFont &cardMetaFont()
{
    static const QFont font = Theme::Font::meta();
    return font;
}

// The file name a document link ends in, with its escapes decoded when they decode.
std::optional<QString> documentName(const Clip &clip)
{
    // Only a first line that CardLead accepts as a document link gives a name; anything else
    // yields nullopt.
    const QString first = ClipDisplay::firstLine(clip.text);
    if (!CardLead::documentExtension(first))
        return std::nullopt;
    // The path stays fully encoded so an escaped slash cannot be mistaken for a separator.
    // lastIndexOf gives -1 when there is no slash, and mid(0) then keeps the whole path;
    // ".../My%20Report.pdf" gives "My%20Report.pdf", decoded to "My Report.pdf".
    const QString path = QUrl(first).path(QUrl::FullyEncoded);
    const QString raw = path.mid(path.lastIndexOf(u'/') + 1);
    const QString decoded = QUrl::fromPercentEncoding(raw.toUtf8());
    // A replacement character that decoding introduced means the escapes were not valid UTF-8
    // (such as "%FF.pdf"), so the still-escaped name is shown instead.
    if (decoded.contains(QChar::ReplacementCharacter) && !raw.contains(QChar::ReplacementCharacter))
        return raw;
    return decoded;
}

// The trailing marks, right to left from `right`: the shortcut badge and the pin. Gives where
// the texts must end.
qreal paintTrailingMarks(QPainter &painter, qreal right, qreal centre, const Clip &clip,
                         const std::optional<int> &shortcut, Appearance appearance)
{
    // The badge box is the text's advance plus 12 wide and its line height plus 2 tall,
    // right-aligned at right and centred vertically on centre.
    if (shortcut) {
        const QFont badgeFont = Theme::font(12, QFont::Medium);
        const QString badge = PanelWords::shortcutBadge(*shortcut);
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
        // Later marks and the texts must end left of the badge, with one spacing between.
        right = box.left() - cardSpacing;
    }
    if (clip.pinned) {
        // The pin is a square as tall as an 11-point line.
        const qreal side = QFontMetricsF(Theme::font(11)).height();
        Symbols::paint(painter, QRectF(right - side, centre - side / 2, side, side),
                       SymbolName("pin.fill"), Theme::ink3.resolve(appearance));
        right -= side + cardSpacing;
    }
    // Unchanged from the argument when the clip has neither a shortcut nor a pin.
    return right;
}

// The title with the search word's places marked under it.
void paintMarkedTitle(QPainter &painter, const QPointF &topLeft, qreal width, const QString &text,
                      const QString &query, const QFont &font, Appearance appearance)
{
    const QFontMetricsF metrics(font);
    // Marks are found in the fitted text, so their offsets match what is actually drawn.
    const QString title = ClipRowLooks::fitted(text, font, width);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::highlight.resolve(appearance));
    for (const TextRange &mark : SearchHighlight::mark(title, ClipRow::highlightWord(query))) {
        // Each mark's x is the advance of the text before it; the rounded box reaches 1 beyond the
        // match on each side and spans the full line height.
        const qreal from = metrics.horizontalAdvance(title.left(mark.start));
        const qreal span = metrics.horizontalAdvance(title.mid(mark.start, mark.length));
        painter.drawRoundedRect(
            QRectF(topLeft.x() + from - 1, topLeft.y(), span + 2, metrics.height()), 3, 3);
    }
    // The highlight boxes are filled before the text so the glyphs sit on top of them.
    painter.setFont(font);
    ShapedText::draw(painter, QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), title,
                     Theme::ink.resolve(appearance));
}

} // namespace

QString ClipRow::panelTitle(const ClipDisplay &display)
{
    const Clip &clip = display.clip;
    // A sensitive clip shows only the display's title, never anything taken from its text.
    if (clip.sensitive)
        return display.title;
    // An untitled link to a document is named by its file name; other untitled links fall through
    // to the prefixed display title.
    if (clip.kind == ClipKind::Url && !clip.title) {
        if (const std::optional<QString> name = documentName(clip))
            return *name;
    }
    // Untitled text and markdown show their first line in plain form, without the display's
    // prefix.
    if ((clip.kind == ClipKind::Markdown || clip.kind == ClipKind::Text) && !clip.title)
        return ClipDisplay::plain(ClipDisplay::firstLine(clip.text));
    // A missing prefix adds nothing, so only the title remains.
    return display.titlePrefix.value_or(QString()) + display.title;
}

QString ClipRow::panelMeta(const ClipDisplay &display)
{
    const Clip &clip = display.clip;
    // A sensitive clip with a secret detail shows that detail alone, skipping source, tags and
    // time.
    if (clip.sensitive && display.detail.type == ClipDisplay::Detail::Type::Secret)
        return display.detail.text;
    // Source, reading time, stay and one tag are joined in that order, each left out when absent.
    QStringList parts;
    if (display.source)
        parts.append(*display.source);
    if (clip.readingMinutes)
        parts.append(PanelWords::minutes(*clip.readingMinutes));
    if (const QString stays = display.stays(); !stays.isEmpty())
        parts.append(stays);
    // The user's own tags override the clip's tags whenever they are set, even as an empty list;
    // only the first tag is shown.
    const QStringList tags = clip.userTags.value_or(clip.tags);
    if (!tags.isEmpty())
        parts.append(tags.first());
    else if (parts.isEmpty())
        parts.append(ClipDisplay::shortTime(clip.createdAt, display.now, display.calendar));
    return parts.join(cardSeparator);
}

QString ClipRow::highlightWord(const QString &query)
{
    // Only the parsed query's text is marked, with leading and trailing spaces and tabs removed.
    return trimSpacesAndTabs(ParsedQuery::parse(query).text);
}

void ClipRowLooks::paintCardGround(QPainter &painter, const QRectF &bounds, const Clip &clip,
                                   bool selected, Appearance appearance)
{
    // The opacity is left set after return, dimming every later layer of an ephemeral card.
    if (clip.tier == Tier::Ephemeral)
        painter.setOpacity(0.8);
    if (selected) {
        // Built once and reused; only the selected card casts it.
        static const SoftShadow shadow{QColor::fromRgbF(0.24f, 0.19f, 0.12f, 0.12f), 6,
                                       QPointF(0, 3), cardCornerRadius};
        shadow.paint(painter, bounds);
    }
    QPainterPath outline;
    outline.addRoundedRect(bounds, cardCornerRadius, cardCornerRadius);
    painter.fillPath(outline, Theme::paper.resolve(appearance));
}

void ClipRowLooks::paintGlyph(QPainter &painter, const QRectF &frame, const Clip &clip,
                              const ClipRow::Pictures &pictures, Appearance appearance)
{
    // Every glyph is centred in frame, and each case returns as soon as it has painted.
    const CardLead lead = CardLead::of(clip);
    const QPointF centre = frame.center();
    const auto centred = [&centre](qreal width, qreal height) {
        return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
    };
    switch (lead.kind) {
    case CardLead::Kind::Symbol: {
        // The symbol is a square as tall as a 15-point line.
        const qreal side = QFontMetricsF(Theme::font(15)).height();
        Symbols::paint(painter, centred(side, side), lead.symbol, Theme::ink2.resolve(appearance));
        return;
    }
    case CardLead::Kind::Swatch:
        painter.setPen(Qt::NoPen);
        // The clip's own colour fills a 28 by 28 rounded square.
        painter.setBrush(QColor::fromRgbF(float(lead.swatch.red), float(lead.swatch.green),
                                          float(lead.swatch.blue), float(lead.swatch.alpha)));
        painter.drawRoundedRect(centred(28, 28), 7, 7);
        return;
    case CardLead::Kind::Picture: {
        // The picture is cropped to a 40 by 30 rounded area; save and restore keep the clip path
        // from reaching later layers.
        const QRectF area = centred(40, 30);
        QPainterPath rounded;
        rounded.addRoundedRect(area, 5, 5);
        painter.save();
        painter.setClipPath(rounded);
        // Until a picture is at hand, the area is filled with the pressboard colour.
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
        // The file icon is drawn at 62 percent of FileGlyph's side, on whole pixels.
        const qreal side = FileGlyph::side * 0.62;
        pictures.fileIcon.paint(&painter, centred(side, side).toAlignedRect());
        return;
    }
    case CardLead::Kind::Document:
        // The document glyph is drawn at 60 percent of its natural size, labelled with the link's
        // extension.
        DocumentGlyph::paint(
            painter, centred(DocumentGlyph::size.width() * 0.6, DocumentGlyph::size.height() * 0.6),
            lead.ext, appearance);
        return;
    }
}

void ClipRowLooks::paintPanelLines(QPainter &painter, qreal left, const QRectF &bounds,
                                   const ClipDisplay &display, const ClipRow::Options &options,
                                   Appearance appearance)
{
    // Both lines and the trailing marks are centred on the card's vertical middle.
    const qreal centre = bounds.center().y();
    // The trailing marks first, so the texts know their room.
    const qreal right = paintTrailingMarks(painter, bounds.right() - cardPadding, centre,
                                           display.clip, options.shortcut, appearance);
    // The text's room ends a minimum gap before the marks; when none is left, the marks stay
    // painted but no text is drawn.
    const qreal width = right - cardMinimumGap - left;
    if (width <= 0)
        return;
    const QFont &titleFont = cardTitleFont(options.selected);
    const QFont &metaFont = cardMetaFont();
    const QFontMetricsF titleMetrics(titleFont);
    // Tops of the title and meta lines, stacked about the centre from their two line heights.
    const QList<qreal> tops =
        stackedTops(centre, {titleMetrics.height(), QFontMetricsF(metaFont).height()}, 1);
    paintMarkedTitle(painter, QPointF(left, tops.first()), width, ClipRow::panelTitle(display),
                     options.query, titleFont, appearance);
    painter.setFont(metaFont);
    // The meta line is fitted to the same width as the title and drawn on its baseline, its top
    // plus the ascent.
    ShapedText::draw(painter, QPointF(left, tops.last() + QFontMetricsF(metaFont).ascent()),
                     fitted(ClipRow::panelMeta(display), metaFont, width),
                     Theme::ink2.resolve(appearance));
}

void ClipRowLooks::paintCardEdge(QPainter &painter, const QRectF &bounds, const Clip &clip,
                                 bool selected, Appearance appearance)
{
    // Only a clip that CardTab places on a shelf gets the coloured strip.
    if (const std::optional<Collection> shelf = CardTab::shelfOf(clip)) {
        QPainterPath strip;
        const QRectF area(bounds.left() + cardStripInset, bounds.top(), cardStripWidth,
                          cardStripHeight);
        // The rounded rect reaches 2 above the strip and is clipped back to it, so the top edge is
        // flat and only the lower corners are rounded.
        strip.addRoundedRect(area.adjusted(0, -2, 0, 0), 2, 2);
        painter.save();
        painter.setClipRect(area);
        painter.fillPath(strip, Theme::pigment(*shelf).resolve(appearance));
        painter.restore();
    }
    // The selected card gets a 2.5 accent border; others get a 0.5 hairline of 8 percent black.
    const qreal border = selected ? 2.5 : 0.5;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(
        selected ? Theme::accent.resolve(appearance) : QColor::fromRgbF(0, 0, 0, 0.08f), border));
    // Insetting by half the pen width keeps the whole stroke inside bounds, and shrinking the
    // radius by the same keeps it on the ground's curve; a selected card is inset 1.25 with radius
    // 7.75.
    const QRectF inner = bounds.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.drawRoundedRect(inner, cardCornerRadius - border / 2, cardCornerRadius - border / 2);
}
