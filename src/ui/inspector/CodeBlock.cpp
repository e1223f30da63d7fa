/*
 * A read-only view of source code: it draws the shown lines with syntax colours, lets the user
 * select with the mouse, scroll sideways and copy. Each line is shaped on first need by layoutOf
 * and kept in m_layouts, and painting, hit-testing and copying all go through that cache. A
 * selection is the pair m_anchor and m_cursor, ordered at use so a drag in either direction works.
 * Only the first CodeLines::limit lines show until setShowAll asks for all. The width starts as an
 * estimate and grows as wider lines get shaped, which widens the sideways scroll range.
 */
#include "ui/inspector/CodeBlock.h"

#include "base/TextBounds.h"
#include "ui/kit/CodeColours.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr qreal codeRadius = 10;

} // namespace

CodeBlock::CodeBlock(const QString &text, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_lines(text)
    , m_compact(compact)
    , m_font(Theme::font(compact ? 11.5 : 12.5, QFont::Normal, Theme::Design::Monospaced))
{
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Code"));
    // The widest line is estimated from the longest until lines are shaped.
    const QFontMetricsF metrics(m_font);
    // For example, a longest line of 80 characters with a 7-pixel digit gives 560; lines past
    // TextBounds::limit count only up to that limit.
    m_widest = metrics.horizontalAdvance(u'0') *
               std::min(m_lines.line(m_lines.longest()).size(), TextBounds::limit);
}

CodeBlock::~CodeBlock() = default;

qsizetype CodeBlock::shownLines() const
{
    return m_showAll ? m_lines.count()
                     : std::min<qsizetype>(m_lines.count(), CodeLines::limit(m_compact));
}

void CodeBlock::setShowAll(bool showAll)
{
    if (m_showAll == showAll)
        return;
    m_showAll = showAll;
    updateGeometry();
    update();
}

qreal CodeBlock::lineHeight() const
{
    return QFontMetricsF(m_font).lineSpacing() + lineGap;
}

QSize CodeBlock::sizeHint() const
{
    // Each line takes its spacing plus lineGap, but the last needs no gap below it, so one gap is
    // taken off; three lines have two gaps between them.
    const qreal height = 2 * inset + shownLines() * lineHeight() - lineGap;
    // The hint stops at 600 pixels of text so one long line cannot widen the host; wider content
    // is reached by scrolling.
    return {int(std::ceil(std::min<qreal>(m_widest, 600))) + 2 * inset, int(std::ceil(height))};
}

QSize CodeBlock::minimumSizeHint() const
{
    // The width can shrink to the insets alone because the text scrolls, but the height must show
    // every shown line.
    return {2 * inset, sizeHint().height()};
}

QTextLayout &CodeBlock::layoutOf(qsizetype line) const
{
    auto found = m_layouts.find(line);
    if (found != m_layouts.end())
        return **found;
    // Columns count in this bounded text, not the original line, which selectedText relies on.
    const QString text = TextBounds::bounded(m_lines.line(line).toString());
    auto layout = std::make_shared<QTextLayout>(text, m_font);
    QList<QTextLayout::FormatRange> formats;
    for (const CodeHighlight::Run &run : CodeHighlight::runs(text)) {
        if (const std::optional<DynamicColor> colour = CodeColours::of(run.role)) {
            QTextCharFormat format;
            // The colour is resolved against this widget when the line is shaped, so a palette
            // change must drop the cache.
            format.setForeground(colour->resolve(this));
            formats.append({int(run.start), int(run.length), format});
        }
    }
    layout->setFormats(formats);
    QTextOption option;
    // No wrapping, and one line as wide as the text, keep each code line on a single shaped line.
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine shaped = layout->createLine();
    if (shaped.isValid())
        shaped.setNumColumns(text.size());
    layout->endLayout();
    // The widest shaped line replaces the estimate only when larger, so contentWidth and the
    // scroll range only grow.
    if (shaped.isValid() && shaped.naturalTextWidth() > m_widest)
        m_widest = shaped.naturalTextWidth();
    return *m_layouts.insert(line, std::move(layout)).value();
}

qreal CodeBlock::contentWidth() const
{
    return m_widest + 2 * inset;
}

void CodeBlock::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::quaternary.withOpacity(0.4).resolve(this));
    painter.drawRoundedRect(QRectF(rect()), codeRadius, codeRadius);
    painter.setClipRect(rect().adjusted(inset / 2, 0, -inset / 2, 0));

    const qreal step = lineHeight();
    const QRect dirty = event->rect();
    // Only lines touching the dirty rectangle are shaped and drawn: with inset 10, step 20 and a
    // dirty top of 50, the first line is 2.
    const qsizetype first = std::max<qsizetype>(0, qsizetype((dirty.top() - inset) / step));
    const qsizetype last =
        std::min<qsizetype>(shownLines() - 1, qsizetype((dirty.bottom() - inset) / step));
    const Place from = std::min(m_anchor, m_cursor);
    const Place to = std::max(m_anchor, m_cursor);
    const QColor plain = Theme::ink.resolve(this);
    const QColor selection = palette().color(QPalette::Highlight);
    painter.setPen(plain);
    for (qsizetype line = first; line <= last; ++line) {
        QTextLayout &layout = layoutOf(line);
        QList<QTextLayout::FormatRange> selected;
        if (from != to && line >= from.line && line <= to.line) {
            const qsizetype start = line == from.line ? from.column : 0;
            // Lines inside the selection are highlighted to the end of their shown text.
            const qsizetype end = line == to.line ? to.column : layout.text().size();
            QTextCharFormat format;
            format.setBackground(selection);
            format.setForeground(palette().color(QPalette::HighlightedText));
            selected.append({int(start), int(end - start), format});
        }
        // Text moves left by the scroll offset while the clip rectangle keeps it inside the
        // rounded background.
        layout.draw(&painter, QPointF(inset - m_scroll, inset + line * step), selected);
    }
}

CodeBlock::Place CodeBlock::placeAt(QPointF point) const
{
    const qsizetype shown = shownLines();
    if (shown == 0)
        return {};
    // A point above or below the lines is clamped to the first or last shown line.
    const qsizetype line =
        std::clamp<qsizetype>(qsizetype((point.y() - inset) / lineHeight()), 0, shown - 1);
    QTextLayout &layout = layoutOf(line);
    const QTextLine shaped = layout.lineAt(0);
    // The scroll offset is added back so the column matches the text under the pointer.
    const qsizetype column = shaped.isValid() ? shaped.xToCursor(point.x() - inset + m_scroll) : 0;
    return {line, column};
}

void CodeBlock::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_anchor = m_cursor = placeAt(event->position());
    update();
}

void CodeBlock::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_cursor = placeAt(event->position());
    update();
}

void CodeBlock::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Sideways movement comes from a horizontal wheel, or from a vertical one with Shift; anything
    // else is ignored so the parent can scroll vertically.
    const int sideways = delta.x() != 0                             ? delta.x()
                         : (event->modifiers() & Qt::ShiftModifier) ? delta.y()
                                                                    : 0;
    if (sideways == 0)
        return event->ignore();
    // One notch of 120 moves 60 pixels.
    scrollBy(-sideways / 2.0);
    event->accept();
}

void CodeBlock::scrollBy(qreal dx)
{
    // When the content fits, the range is zero and scrolling stays at 0.
    const qreal most = std::max<qreal>(0, contentWidth() - width());
    const qreal scroll = std::clamp(m_scroll + dx, qreal(0), most);
    if (scroll == m_scroll)
        return;
    m_scroll = scroll;
    update();
}

void CodeBlock::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    QWidget::keyPressEvent(event);
}

void CodeBlock::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("Copy"), this, &CodeBlock::copy);
    copyAction->setEnabled(m_anchor != m_cursor);
    menu.addAction(tr("Select All"), this, &CodeBlock::selectAll);
    menu.exec(event->globalPos());
}

void CodeBlock::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        m_layouts.clear();
    QWidget::changeEvent(event);
}

void CodeBlock::resizeEvent(QResizeEvent *event)
{
    // A wider widget may need less scroll, so the offset is clamped again.
    scrollBy(0);
    QWidget::resizeEvent(event);
}

void CodeBlock::selectAll()
{
    const qsizetype shown = shownLines();
    if (shown == 0)
        return;
    m_anchor = {};
    // Selection stops at the last shown line and its bounded length; hidden lines are not
    // selected.
    m_cursor = {shown - 1, layoutOf(shown - 1).text().size()};
    update();
}

QString CodeBlock::selectedText() const
{
    const Place from = std::min(m_anchor, m_cursor);
    const Place to = std::max(m_anchor, m_cursor);
    if (from == to)
        return {};
    QStringList pieces;
    for (qsizetype line = from.line; line <= to.line; ++line) {
        // Copying takes the original line, so text cut off for display still reaches the
        // clipboard.
        const QStringView whole = m_lines.line(line);
        const qsizetype shown = layoutOf(line).text().size();
        const qsizetype start = line == from.line ? from.column : 0;
        // The end of a cut line stands for the rest of the line.
        const qsizetype end = line == to.line && to.column < shown ? to.column : whole.size();
        pieces.append(whole.mid(start, end - start).toString());
    }
    return pieces.join(u'\n');
}

void CodeBlock::copy() const
{
    const QString text = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

#include "moc_CodeBlock.cpp"
