/*
 * Draws the library look's three lines and builds its spoken text. paintLibraryLines measures the
 * title, optional detail and meta lines, stacks them around the row's centre, and hands each
 * rectangle to a LibraryLines. That object holds the painter, display, palette, resolved
 * appearance, pulse and ground for one paint. Every text run is drawn through ShapedText with the
 * ground colour. The title and meta lines reserve room for their trailing parts before they elide
 * the flexible text. libraryAccessibleText speaks the same parts in the order they are drawn,
 * leaving out the source icon.
 */
#include "present/ClipDisplay.h"
#include "present/Vocabulary.h"
#include "ui/clipkit/ClipRowLooks.h"
#include "ui/clipkit/ShelfTab.h"
#include "ui/kit/CodeColours.h"
#include "ui/kit/MonospacedDigits.h"
#include "ui/kit/ReadingStars.h"
#include "ui/kit/ShapedText.h"
#include "ui/kit/SkeletonLine.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/kit/UnreadDot.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

constexpr qreal lineSpacing = 2;
constexpr qreal titleSpacing = 8;
constexpr qreal minimumGap = 4;
constexpr qreal dotSide = 7;
constexpr qreal metaSpacing = 5;
constexpr qreal secretSpacing = 6;
constexpr qreal sourceIconSide = 12;
constexpr qreal skeletonWidth = 150;
constexpr qreal skeletonHeight = 14;
const QString separator = QStringLiteral("·");

// The shelf mark is left out for clips the server does not file: unkept secrets
// and agent runs, local-only pictures and files, and temporary clips.
bool showsShelf(const ClipDisplay &display)
{
    const Clip &clip = display.clip;
    if (!clip.kept && (clip.sensitive || clip.origin == ClipOrigin::Agent))
        return false;
    return !ClipDisplay::localOnly(clip) && clip.tier != Tier::Ephemeral;
}

std::optional<int> readingValue(const Clip &clip)
{
    // A value shows only when the clip has a reading value and its shelf is Read; any other shelf
    // gives none.
    if (clip.readingValue && clip.shelf() == Collection::Read)
        return clip.readingValue;
    return std::nullopt;
}

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

qreal detailHeight(const ClipDisplay::Detail &detail)
{
    using Type = ClipDisplay::Detail::Type;
    // The detail's type picks the font whose line height it takes. A skeleton takes a fixed 14,
    // and None takes 0, which drops the detail line from the stack.
    switch (detail.type) {
    case Type::Text:
    case Type::Secret:
        return lineHeight(ClipRow::metrics().detail);
    case Type::Code:
        return lineHeight(ClipRow::metrics().code);
    case Type::Skeleton:
        return skeletonHeight;
    case Type::None:
        return 0;
    }
    return 0;
}

// Inter joins "=>", "->", "<=" and their kin into arrows; a line of code shows the characters
// as typed. A zero-width non-joiner between two such marks keeps them apart (Qt 6.4 cannot turn
// off one font feature alone).
QString unjoined(const QString &code)
{
    // Example: "a->b" becomes a, -, U+200C, >, b, while a lone "-" or "=" gets nothing added.
    const auto joins = [](QChar c) { return QStringView(u"-<>=|").contains(c); };
    QString result;
    result.reserve(code.size());
    for (qsizetype i = 0; i < code.size(); ++i) {
        result.append(code[i]);
        if (i + 1 < code.size() && joins(code[i]) && joins(code[i + 1]))
            result.append(QChar(0x200C));
    }
    return result;
}

bool isCode(const Clip &clip)
{
    return clip.kind == ClipKind::Code || clip.kind == ClipKind::Command ||
           clip.kind == ClipKind::Json;
}

// Paints one library row's lines during a single paint call; it holds references to the painter,
// display and palette, so it must not outlive them.
class LibraryLines
{
public:
    LibraryLines(QPainter &painter, const ClipDisplay &display, const QPalette &palette,
                 qreal pulse, const QColor &ground)
        : m_painter(painter)
        , m_display(display)
        , m_palette(palette)
        , m_appearance(appearanceOf(palette))
        , m_pulse(pulse)
        , m_ground(ground)
    {}

    void titleLine(const QRectF &line);
    void detailLine(const QRectF &line);
    void metaLine(const QRectF &line, const QIcon &sourceIcon);

private:
    QColor color(const DynamicColor &dynamic) const { return dynamic.resolve(m_appearance); }
    // Draws text from the left of a line at its baseline and gives the advance.
    qreal run(qreal x, qreal baseline, const QString &text, const QColor &ink)
    {
        return ShapedText::draw(m_painter, QPointF(x, baseline), text, ink, m_ground);
    }
    void title(qreal left, qreal right, qreal baseline);
    void codeLine(const QRectF &line);
    void secretLine(const QRectF &line);
    qreal stars(qreal left, qreal centre, int value);
    qreal starsWidth(int value) const;
    qreal shelfTab(qreal left, qreal centre, qreal baseline, const QColor &ink);

    QPainter &m_painter;
    const ClipDisplay &m_display;
    const QPalette &m_palette;
    Appearance m_appearance;
    qreal m_pulse;
    // Handed to every ShapedText and MonospacedDigits draw on the row.
    QColor m_ground;
};

// Lays the line out from both ends. The unread dot pushes the left edge right, the time and then
// the pin pull the right edge left, and the title gets what remains less a 4-pixel gap.
void LibraryLines::titleLine(const QRectF &line)
{
    const ClipRow::Metrics &metrics = ClipRow::metrics();
    // Every mark on the line shares the title font's baseline, even though the time draws in its
    // own font.
    const qreal baseline = line.top() + QFontMetricsF(metrics.title).ascent();
    qreal left = line.left();
    if (m_display.clip.isUnread()) {
        UnreadDot::paint(m_painter, QRectF(left, baseline - dotSide, dotSide, dotSide),
                         m_appearance);
        left += dotSide + titleSpacing;
    }
    qreal right = line.right();
    m_painter.setFont(metrics.time);
    const QString time =
        ClipDisplay::shortTime(m_display.clip.createdAt, m_display.now, m_display.calendar);
    right -= MonospacedDigits::width(metrics.time, time);
    m_painter.setPen(color(Theme::tertiary));
    MonospacedDigits::draw(m_painter, QPointF(right, baseline), time, m_ground);
    if (m_display.clip.pinned) {
        // The pin is a square 0.8 times the pin font's line height, sitting on the baseline.
        const qreal side = QFontMetricsF(metrics.pin).height() * 0.8;
        right -= titleSpacing + side;
        Symbols::paint(m_painter, QRectF(right, baseline - side, side, side),
                       SymbolName("pin.fill"), color(Theme::Platform::orange));
    }
    title(left, right - minimumGap, baseline);
}

void LibraryLines::title(qreal left, qreal right, qreal baseline)
{
    const ClipRow::Metrics &metrics = ClipRow::metrics();
    const bool quiet = m_display.clip.tier == Tier::Ephemeral;
    const QColor ink = color(quiet ? Theme::secondary : Theme::primary);
    qreal width = right - left;
    // A title squeezed to no width draws nothing, prefix included.
    if (width <= 0)
        return;
    m_painter.setFont(metrics.title);
    // The prefix draws first, in secondary ink; when it had to be elided or fills the line, the
    // title itself is left out.
    if (m_display.titlePrefix && !m_display.titlePrefix->isEmpty()) {
        const QString prefix =
            ClipRowLooks::fitted(*m_display.titlePrefix, m_painter.font(), int(width));
        const qreal used = run(left, baseline, prefix, color(Theme::secondary));
        left += used;
        width -= used;
        if (width <= 0 || prefix != *m_display.titlePrefix)
            return;
    }
    QFont titleFont = metrics.title;
    // A raw title draws in normal weight instead of the demi-bold title font.
    if (m_display.titleIsRaw)
        titleFont.setWeight(QFont::Normal);
    m_painter.setFont(titleFont);
    const QString line = ClipRow::cutLine(m_display.title);
    // Code titles have their joins broken before eliding, so the width that is measured is the
    // width that is drawn.
    const QString title = ShapedText::elided(isCode(m_display.clip) ? unjoined(line) : line,
                                             m_painter.font(), int(width));
    run(left, baseline, title, ink);
}

// Each detail type draws in its own way; the skeleton is a fixed 150-wide placeholder whose breath
// follows the pulse.
void LibraryLines::detailLine(const QRectF &line)
{
    const ClipDisplay::Detail &detail = m_display.detail;
    using Type = ClipDisplay::Detail::Type;
    switch (detail.type) {
    case Type::Text: {
        m_painter.setFont(ClipRow::metrics().detail);
        const QString text = ClipRowLooks::fitted(detail.text, m_painter.font(), int(line.width()));
        run(line.left(), line.top() + m_painter.fontMetrics().ascent(), text,
            color(Theme::secondary));
        return;
    }
    case Type::Code:
        codeLine(line);
        return;
    case Type::Secret:
        secretLine(line);
        return;
    case Type::Skeleton:
        SkeletonLine::paintLine(m_painter,
                                QRectF(line.left(), line.top(), skeletonWidth, line.height()),
                                skeletonWidth, m_palette, m_pulse);
        return;
    case Type::None:
        return;
    }
}

// A role without its own colour in CodeColours draws in the plain ink.
QColor roleColor(CodeHighlight::Role role, const QColor &plain, Appearance appearance)
{
    const std::optional<DynamicColor> colour = CodeColours::of(role);
    return colour ? colour->resolve(appearance) : plain;
}

void LibraryLines::codeLine(const QRectF &line)
{
    m_painter.setFont(ClipRow::metrics().code);
    const QFontMetricsF metrics = m_painter.fontMetrics();
    const QString code = ClipRow::cutLine(m_display.detail.text);
    const QString elided = ShapedText::elided(code, m_painter.font(), line.width());
    // The runs are those of the whole cut line, so a word cut by the ellipsis
    // keeps the colour it has in full.
    const qsizetype shown = elided == code ? code.size() : elided.size() - 1;
    const qreal baseline = line.top() + metrics.ascent();
    const QColor plain = color(Theme::primary);
    qreal x = line.left();
    // The runs are walked in order and clipped at the shown count, so the last visible run may be
    // drawn only in part.
    for (const CodeHighlight::Run &part : CodeHighlight::runs(code)) {
        if (part.start >= shown)
            break;
        const QString text = code.mid(part.start, std::min(part.length, shown - part.start));
        x += run(x, baseline, text, roleColor(part.role, plain, m_appearance));
    }
    // The ellipsis draws after the coloured runs, in secondary ink.
    if (shown < code.size())
        run(x, baseline, elided.right(1), color(Theme::secondary));
}

// The secret's value is never drawn: fixed bullets with 1-pixel letter spacing, then a separator,
// then the detail's text elided to the rest of the line.
void LibraryLines::secretLine(const QRectF &line)
{
    QFont masked = ClipRow::metrics().detail;
    masked.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    const qreal baseline = line.top() + QFontMetricsF(masked).ascent();
    const QColor ink = color(Theme::secondary);
    m_painter.setFont(masked);
    qreal x = line.left();
    x += run(x, baseline, QStringLiteral("•••• •••"), ink) + secretSpacing;
    m_painter.setFont(ClipRow::metrics().detail);
    x += run(x, baseline, separator, ink) + secretSpacing;
    const QString countdown =
        ShapedText::elided(m_display.detail.text, m_painter.font(), int(line.right() - x));
    run(x, baseline, countdown, ink);
}

// Draws a star square of 0.8 times the ascent, centred on the line, then a space and the number,
// and returns the whole advance.
qreal LibraryLines::stars(qreal left, qreal centre, int value)
{
    const QFontMetricsF metrics = m_painter.fontMetrics();
    const qreal side = metrics.ascent() * 0.8;
    const QColor orange = color(Theme::Platform::orange);
    Symbols::paint(m_painter, QRectF(left, centre - side / 2, side, side), SymbolName("star.fill"),
                   orange);
    const qreal baseline = centre + (metrics.ascent() - metrics.descent()) / 2;
    return side + run(left + side, baseline, u' ' + QString::number(value), orange);
}

// Measures what stars() will draw, in the same font, so the meta line can reserve that width
// before it draws its text.
qreal LibraryLines::starsWidth(int value) const
{
    const QFontMetricsF metrics = m_painter.fontMetrics();
    return metrics.ascent() * 0.8 +
           ShapedText::width(u' ' + QString::number(value), m_painter.font());
}

// Draws a 12 by 8 tab centred on the line, followed by the shelf's label, and returns the width
// used so the meta line can move on.
qreal LibraryLines::shelfTab(qreal left, qreal centre, qreal baseline, const QColor &ink)
{
    const QSizeF tab(12, 8);
    const std::optional<Collection> shelf = m_display.clip.shelf();
    ShelfTab::paintTab(m_painter, QRectF(QPointF(left, centre - tab.height() / 2), tab), shelf,
                       m_display.sorting, m_appearance, m_pulse, m_ground);
    // A sorting tab stands alone, without its words.
    if (m_display.sorting)
        return tab.width();
    const qreal textLeft = left + tab.width() + metaSpacing;
    return tab.width() + metaSpacing + run(textLeft, baseline, shelfLabel(shelf), ink);
}

void LibraryLines::metaLine(const QRectF &line, const QIcon &sourceIcon)
{
    m_painter.setFont(ClipRow::metrics().meta);
    const QFontMetricsF metrics = m_painter.fontMetrics();
    const qreal centre = line.center().y();
    // Centres the font's ascent and descent box on the middle of the line.
    const qreal baseline = centre + (metrics.ascent() - metrics.descent()) / 2;
    const QColor ink = color(Theme::secondary);
    const QString meta = m_display.meta();
    const std::optional<int> value = readingValue(m_display.clip);
    // The reading value follows the meta text at its full size; the text gives way.
    const qreal reading = value ? 2 * metaSpacing + ShapedText::width(separator, m_painter.font()) +
                                      starsWidth(*value)
                                : 0;
    qreal x = line.left();
    if (showsShelf(m_display)) {
        x += shelfTab(x, centre, baseline, ink) + metaSpacing;
        // The separator only joins the shelf to the meta text; a sorting tab stands without one.
        if (!meta.isEmpty() && !m_display.sorting)
            x += run(x, baseline, separator, ink) + metaSpacing;
    }
    if (!sourceIcon.isNull()) {
        sourceIcon.paint(
            &m_painter,
            QRectF(x, centre - sourceIconSide / 2, sourceIconSide, sourceIconSide).toRect());
        x += sourceIconSide + metaSpacing;
    }
    // Example: on a line ending at 300, with x at 40 and 50 reserved for the reading value, the
    // meta text gets 210; a room of zero or less skips the text.
    const qreal room = line.right() - x - reading;
    if (room > 0 && !meta.isEmpty())
        x += run(x, baseline, ShapedText::elided(meta, m_painter.font(), room), ink);
    // The reading value always draws, even when the meta text had no room.
    if (value) {
        x += metaSpacing;
        x += run(x, baseline, separator, ink) + metaSpacing;
        stars(x, centre, *value);
    }
}

} // namespace

// The heights are title, optional detail and meta; a zero detail height leaves just two lines, so
// tops[1] is read only when the detail was inserted.
void ClipRowLooks::paintLibraryLines(QPainter &painter, qreal left, const QRectF &bounds,
                                     const ClipDisplay &display, const ClipRow::Pictures &pictures,
                                     const QPalette &palette, const ClipRow::Options &options)
{
    const ClipRow::Metrics &fonts = ClipRow::metrics();
    const qreal titleHeight = lineHeight(fonts.title);
    const qreal detail = detailHeight(display.detail);
    const qreal metaHeight = lineHeight(fonts.meta);
    QList<qreal> heights{titleHeight, metaHeight};
    if (detail > 0)
        heights.insert(1, detail);
    const QList<qreal> tops = stackedTops(bounds.center().y(), heights, lineSpacing);
    // Every line runs from the lead's right edge to the row's right edge.
    const qreal width = bounds.right() - left;
    LibraryLines row(painter, display, palette, options.pulse, options.ground);
    row.titleLine(QRectF(left, tops.first(), width, titleHeight));
    if (detail > 0)
        row.detailLine(QRectF(left, tops[1], width, detail));
    row.metaLine(QRectF(left, tops.last(), width, metaHeight), pictures.sourceIcon);
}

// The parts are joined with commas. The title and detail are cut just as they are drawn, and
// skeleton or None details add nothing.
QString ClipRowLooks::libraryAccessibleText(const ClipDisplay &display)
{
    QStringList parts;
    const Clip &clip = display.clip;
    if (clip.isUnread())
        parts << UnreadDot::accessibleLabel();
    // An absent prefix adds nothing before the title.
    parts << display.titlePrefix.value_or(QString()) + ClipRow::cutLine(display.title);
    if (clip.pinned)
        parts << QCoreApplication::translate("ClipRow", "Pinned");
    parts << ClipDisplay::shortTime(clip.createdAt, display.now, display.calendar);
    using Type = ClipDisplay::Detail::Type;
    if (display.detail.type == Type::Text || display.detail.type == Type::Code ||
        display.detail.type == Type::Secret)
        parts << ClipRow::cutLine(display.detail.text);
    // The shelf is spoken under the same rule that draws its tab.
    if (showsShelf(display))
        parts << shelfTabAccessibleLabel(clip.shelf(), display.sorting);
    if (const QString meta = display.meta(); !meta.isEmpty())
        parts << meta;
    if (const std::optional<int> value = readingValue(clip))
        parts << ReadingStars::accessibleLabel(*value);
    return parts.join(QStringLiteral(", "));
}
