/*
 * A QLabel that keeps the whole text in m_text and shows only what fits the line limit.
 * setFullText, setLineLimit and each resize call fit, which gets the shown text from limited at
 * the current content width and passes it to QLabel::setText only when it differs. heightForWidth
 * measures that same limited text, so the layout reserves no more than the shown lines. The colour
 * is written into the palette's WindowText and Text roles and written again on each palette
 * change.
 */
#include "ui/skills/InkLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextLayout>

InkLabel::InkLabel(const QFont &font, DynamicColor color, QWidget *parent)
    : QLabel(parent)
    , m_color(color)
{
    setFont(font);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The colour is applied once here; later appearance changes reach it through changeEvent.
    applyColor();
}

void InkLabel::setLineLimit(int lines)
{
    m_lineLimit = lines;
    fit(contentsRect().width());
}

void InkLabel::setRich(bool rich)
{
    m_rich = rich;
    setTextFormat(rich ? Qt::RichText : Qt::PlainText);
}

void InkLabel::setColor(DynamicColor color)
{
    m_color = color;
    applyColor();
}

void InkLabel::setFullText(const QString &text)
{
    // The early return applies only once the label holds text; while QLabel::text() is still null,
    // the text is set even if it equals m_text.
    if (text == m_text && !QLabel::text().isNull())
        return;
    m_text = text;
    // Rich text holds markup, so the accessible name is left empty rather than carrying tags.
    setAccessibleName(m_rich ? QString() : text);
    // With a limit the shown text may be cut, so the tooltip carries all of it; without a limit
    // there is no tooltip.
    setToolTip(m_lineLimit > 0 ? text : QString());
    fit(contentsRect().width());
    updateGeometry();
}

QString InkLabel::limited(int width) const
{
    // No cutting without a limit, for rich text, or before the label has a width.
    if (m_lineLimit <= 0 || m_rich || width <= 0)
        return m_text;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    qsizetype lastStart = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (++lines == m_lineLimit)
            lastStart = line.textStart();
        if (lines > m_lineLimit)
            break;
    }
    layout.endLayout();
    // Text that fits within the limit comes back uncut.
    if (lines <= m_lineLimit)
        return m_text;
    QString last = m_text.mid(lastStart);
    // Newlines in the tail would break the single elided last line, so they become spaces before
    // the tail is elided to the width.
    last.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return m_text.left(lastStart) + QFontMetrics(font()).elidedText(last, Qt::ElideRight, width);
}

void InkLabel::fit(int width)
{
    const QString shown = limited(width);
    // The comparison skips setText, and the relayout it causes, on every resize where the cut text
    // has not changed.
    if (shown != text())
        setText(shown);
}

int InkLabel::heightForWidth(int width) const
{
    if (m_lineLimit <= 0 || m_rich)
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    // The inner width is at least 1, so a label narrower than its margins is still measured.
    const int inner = std::max(1, width - margins.left() - margins.right());
    const QFontMetrics metrics(font());
    // The very tall rectangle leaves the height free; the result is then capped at the line limit
    // times the line spacing.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, inner, 100000),
                                              Qt::TextWordWrap | Qt::AlignLeft, limited(inner));
    return std::min(bounds.height(), metrics.lineSpacing() * m_lineLimit) + margins.top() +
           margins.bottom();
}

QSize InkLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    // Keeps QLabel's width but takes the height at that width from heightForWidth, so the hint
    // respects the line limit.
    return {hint.width(), heightForWidth(hint.width())};
}

QSize InkLabel::minimumSizeHint() const
{
    if (!wordWrap())
        return QLabel::minimumSizeHint();
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // Allows about eight average characters, or less if the whole text is narrower; this lets a
    // wrapping label narrow a long way while keeping at least one line of height.
    return {std::min(metrics.averageCharWidth() * 8, QLabel::sizeHint().width()),
            metrics.height() + margins.top() + margins.bottom()};
}

void InkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

void InkLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit(contentsRect().width());
}

void InkLabel::applyColor()
{
    const QColor color = m_color.resolve(palette());
    // setPalette sends a PaletteChange that comes back through changeEvent, so the early return
    // keeps an unchanged colour from being set again.
    if (palette().color(QPalette::WindowText) == color)
        return;
    QPalette own = palette();
    own.setColor(QPalette::WindowText, color);
    own.setColor(QPalette::Text, color);
    setPalette(own);
}
