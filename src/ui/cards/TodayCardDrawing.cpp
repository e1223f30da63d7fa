/*
 * Lays out and paints the daily card from a TodayCardRecord. layout() places every part from top
 * to bottom: header, rule, summary, the optional shelf bars, then each section's title and rows.
 * paint(), height() and rowAt() each call layout() afresh with the same record and bounds, so what
 * is drawn, measured and hit-tested agree. The paint helpers only read the Layout, indexing its
 * lists in step with the record's bars, sections and rows, so both must come from the same record.
 */
#include "ui/cards/TodayCardDrawing.h"

#include "ui/kit/MonospacedDigits.h"
#include "ui/kit/ShapedText.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stars.h"
#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Fixed gaps and sizes in pixels; the spacing before bars and sections comes from spacing()
// instead.
constexpr qreal headerSpacing = 6;
constexpr qreal ruleHeight = 1.5;
// Least height of a bar row; the meta font's line height wins when it is taller.
constexpr qreal barRowHeight = 12;
constexpr qreal barSpacing = 6;
// Used once after the name column when painting, and twice in the bar-area sum, which also leaves
// a gap before the count column.
constexpr qreal barGap = 10;
constexpr qreal sectionTitleGap = 4;
constexpr qreal starsGap = 6;
constexpr qreal focusRing = 2;
// Room the stars take at a row's right end: count stars plus count − 1 spacings between them.
constexpr qreal starsWidth = Stars::count * Stars::side + (Stars::count - 1) * Stars::spacing;

QFont titleFont(bool compact)
{
    return Theme::font(compact ? 20 : 26, QFont::DemiBold, Theme::Design::Serif);
}

QFont sectionFont()
{
    return Theme::font(13, QFont::DemiBold);
}

qreal padding(const TodayCardRecord &record)
{
    return record.compact ? TodayCardDrawing::compactPadding : TodayCardDrawing::fullPadding;
}

qreal spacing(const TodayCardRecord &record)
{
    return record.compact ? TodayCardDrawing::compactSpacing : TodayCardDrawing::fullSpacing;
}

// The counts stand in one column, as wide as the widest of them, so the bar areas line up.
qreal countColumn(const QList<TodayCardRecord::Bar> &bars)
{
    // The widest count is measured in monospaced digits: counts 7 and 128 take the width of "128",
    // rounded up to whole pixels.
    qreal widest = 0;
    for (const TodayCardRecord::Bar &bar : bars)
        widest = std::max(widest,
                          MonospacedDigits::width(Theme::Font::meta(), QString::number(bar.count)));
    return std::ceil(widest);
}

qreal summaryHeight(const QString &summary, qreal width)
{
    const QFontMetricsF metrics(Theme::Font::cardBody());
    // Measured in a very tall rectangle so only wrapping bounds the text; an empty summary still
    // gets one line's height.
    const QRectF wrapped =
        metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, summary);
    return std::max(wrapped.height(), metrics.height());
}

qreal baselineIn(const QRectF &line, const QFont &font)
{
    const QFontMetricsF metrics(font);
    // Centres the font's line box in line and returns its baseline. A 20-high row and a 14-high
    // font with ascent 11 put the baseline 3 + 11 = 14 below the top.
    return line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
}

void paintHeader(QPainter &painter, const TodayCardRecord &record,
                 const TodayCardDrawing::Layout &layout, Appearance appearance)
{
    painter.setFont(titleFont(record.compact));
    painter.setPen(Theme::ink.resolve(appearance));
    painter.drawText(layout.titleBaseline, record.heading);
    painter.setFont(Theme::Font::meta());
    // The date shares the title's baseline, right-aligned by the x that layout() worked out from
    // its width.
    ShapedText::draw(painter, layout.dateBaseline, record.date, Theme::ink2.resolve(appearance));
    painter.fillRect(layout.rule, Theme::ruleRed.resolve(appearance));
    painter.setFont(Theme::Font::cardBody());
    painter.setPen(Theme::ink2.resolve(appearance));
    painter.drawText(layout.summary, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     record.summary);
}

void paintBars(QPainter &painter, const TodayCardRecord &record,
               const TodayCardDrawing::Layout &layout, Appearance appearance)
{
    const QFont meta = Theme::Font::meta();
    painter.setFont(meta);
    const QColor ink2 = Theme::ink2.resolve(appearance);
    for (qsizetype i = 0; i < record.bars.size(); ++i) {
        const TodayCardRecord::Bar &bar = record.bars[i];
        const QRectF row = layout.bars[i];
        const qreal baseline = baselineIn(row, meta);
        // The name is elided to the fixed name column.
        ShapedText::draw(painter, QPointF(row.left(), baseline),
                         ShapedText::elided(bar.name, meta, TodayCardDrawing::nameWidth), ink2);
        const qreal areaLeft = row.left() + TodayCardDrawing::nameWidth + barGap;
        // barLength keeps at least minimumBar, so a shelf counting 0 (fraction 0) still shows a
        // 6-pixel capsule.
        const qreal length = TodayCardRecord::barLength(bar.fraction, layout.barArea);
        const QRectF capsule(areaLeft, row.center().y() - TodayCardDrawing::barHeight / 2, length,
                             TodayCardDrawing::barHeight);
        painter.fillPath(Shapes::capsule(capsule), Theme::pigment(bar.shelf).resolve(appearance));
        const QString count = QString::number(bar.count);
        painter.setPen(ink2);
        // The count is right-aligned on the row's right edge, inside the column countColumn
        // reserved.
        MonospacedDigits::draw(
            painter, QPointF(row.right() - MonospacedDigits::width(meta, count), baseline), count);
    }
}

void paintSections(QPainter &painter, const TodayCardRecord &record,
                   const TodayCardDrawing::Layout &layout, Appearance appearance)
{
    const QFont section = sectionFont();
    const QFont body = Theme::Font::cardBody();
    const QColor ink = Theme::ink.resolve(appearance);
    const QColor rule = Theme::ruleBlue.resolve(appearance);
    // layout.rows is flat across sections, so this index keeps running from one section to the
    // next.
    qsizetype rowIndex = 0;
    for (qsizetype s = 0; s < record.sections.size(); ++s) {
        const QRectF title = layout.sectionTitles[s];
        painter.setFont(section);
        ShapedText::draw(painter, QPointF(title.left(), baselineIn(title, section)),
                         ShapedText::elided(record.sections[s].title, section, title.width()), ink);
        painter.setFont(body);
        for (const TodayCardRecord::Row &row : record.sections[s].rows) {
            const QRectF area = layout.rows[rowIndex++];
            // Text stops short of the stars and their gap when the row has stars.
            const qreal textRight = row.stars ? area.right() - starsWidth - starsGap : area.right();
            const qreal baseline = baselineIn(area, body);
            qreal x = area.left();
            // The prefix may take all the room; the title gets whatever is left, clamped at zero.
            const QString prefix = ShapedText::elided(row.prefix, body, textRight - x);
            x += ShapedText::draw(painter, QPointF(x, baseline), prefix, ink);
            ShapedText::draw(painter, QPointF(x, baseline),
                             ShapedText::elided(row.title, body, std::max(0.0, textRight - x)),
                             ink);
            if (row.stars)
                Stars::paint(
                    painter,
                    QPointF(area.right() - starsWidth, area.center().y() - Stars::side / 2),
                    *row.stars, appearance);
            // One-pixel rule along each row's bottom edge.
            painter.fillRect(QRectF(area.left(), area.bottom() - 1, area.width(), 1), rule);
        }
    }
}

} // namespace

TodayCardDrawing::Layout TodayCardDrawing::layout(const TodayCardRecord &record,
                                                  const QRectF &bounds)
{
    Layout layout;
    const qreal pad = padding(record);
    const QRectF inner = bounds.adjusted(pad, pad, -pad, -pad);
    // Bounds narrower than twice the padding give width 0 rather than a negative width.
    const qreal width = std::max(0.0, inner.width());
    qreal y = inner.top();

    const QFontMetricsF title(titleFont(record.compact));
    layout.titleBaseline = QPointF(inner.left(), y + title.ascent());
    const qreal dateWidth = ShapedText::width(record.date, Theme::Font::meta());
    layout.dateBaseline = QPointF(inner.right() - dateWidth, layout.titleBaseline.y());
    // The header advances by the title font's height; the date's smaller meta font sits on the
    // same baseline.
    y += title.height() + headerSpacing;
    layout.rule = QRectF(inner.left(), y, width, ruleHeight);
    y += ruleHeight + headerSpacing;
    layout.summary = QRectF(inner.left(), y, width, summaryHeight(record.summary, width));
    y = layout.summary.bottom();

    // Compact records carry no bars, so this block adds nothing for them.
    if (!record.bars.isEmpty()) {
        y += spacing(record);
        const qreal metaHeight = QFontMetricsF(Theme::Font::meta()).height();
        const qreal rowHeight = std::max(barRowHeight, metaHeight);
        // Room left for the capsule. For example, width 280 minus name 78, gaps 20 and a 20-pixel
        // count column leaves 162.
        layout.barArea = std::max(0.0, width - nameWidth - 2 * barGap - countColumn(record.bars));
        for (qsizetype i = 0; i < record.bars.size(); ++i) {
            // barSpacing goes between bar rows only, not before the first.
            if (i > 0)
                y += barSpacing;
            layout.bars.append(QRectF(inner.left(), y, width, rowHeight));
            y += rowHeight;
        }
    }

    const qreal sectionHeight = QFontMetricsF(sectionFont()).height();
    // Row height is the body font's height plus rowPadding above and below.
    const qreal rowHeight = QFontMetricsF(Theme::Font::cardBody()).height() + 2 * rowPadding;
    for (const TodayCardRecord::Section &section : record.sections) {
        y += spacing(record);
        layout.sectionTitles.append(QRectF(inner.left(), y, width, sectionHeight));
        y += sectionHeight + sectionTitleGap;
        for (qsizetype i = 0; i < section.rows.size(); ++i) {
            layout.rows.append(QRectF(inner.left(), y, width, rowHeight));
            y += rowHeight;
        }
    }
    // Height measured from bounds.top(), with the bottom padding added; the bounds' own height is
    // never read.
    layout.height = y + pad - bounds.top();
    return layout;
}

qreal TodayCardDrawing::height(const TodayCardRecord &record, qreal width)
{
    // A zero-high rectangle suffices, since layout() reads only the left, right and top of the
    // bounds.
    return layout(record, QRectF(0, 0, width, 0)).height;
}

void TodayCardDrawing::paint(QPainter &painter, const TodayCardRecord &record, const QRectF &bounds,
                             Appearance appearance, std::optional<qsizetype> focused)
{
    const Layout placed = layout(record, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Clipped so content taller than the bounds does not spill out; save and restore keep these
    // settings off the caller's painter.
    painter.setClipRect(bounds);
    paintHeader(painter, record, placed, appearance);
    paintBars(painter, record, placed, appearance);
    paintSections(painter, record, placed, appearance);
    // The ring extends the row 4 pixels sideways and pulls in 1 pixel at top and bottom, with
    // corners of radius 5.
    if (focused && *focused >= 0 && *focused < placed.rows.size()) {
        painter.setPen(QPen(Theme::accent.resolve(appearance), focusRing));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(placed.rows[*focused].adjusted(-4, 1, 4, -1), 5, 5);
    }
    painter.restore();
}

std::optional<qsizetype> TodayCardDrawing::rowAt(const TodayCardRecord &record,
                                                 const QRectF &bounds, QPointF point)
{
    const Layout placed = layout(record, bounds);
    // Points over the header, bars or section titles match no row and give nullopt.
    for (qsizetype i = 0; i < placed.rows.size(); ++i) {
        if (placed.rows[i].contains(point))
            return i;
    }
    return std::nullopt;
}
