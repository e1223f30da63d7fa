/*
 * Draws a check mark and a short text on a capsule in one of two styles. hudLabelMetrics() and
 * noticeFont() give each style's padding, symbol size and font, and both sizeHint and paintEvent
 * use them, so the painted layout matches the requested size. paintCapsule() draws the background
 * first; the mark and the text go over it.
 */
#include "ui/kit/HUDLabel.h"

#include "ui/kit/SymbolName.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

struct HUDLabelMetrics
{
    int horizontalPadding;
    int verticalPadding;
    // The check mark's side; none: the font's height.
    std::optional<int> symbolSide;
};

constexpr int hudLabelGap = 6;

HUDLabelMetrics hudLabelMetrics(HUDLabel::Style style)
{
    // In Overlay style the check mark is 13 on a side. In Solid style it is as tall as the font.
    if (style == HUDLabel::Style::Overlay)
        return {14, 8, 13};
    return {12, 7, std::nullopt};
}

} // namespace

HUDLabel::HUDLabel(Style style, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_text(text)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    // The label is sized from its hint at once; setText later only calls updateGeometry, leaving
    // any resize to a layout.
    resize(sizeHint());
}

void HUDLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QFont HUDLabel::noticeFont() const
{
    if (m_style == Style::Solid)
        return Theme::font(13, QFont::DemiBold);
    QFont font = Theme::font(Theme::TextStyle::Callout);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize HUDLabel::sizeHint() const
{
    const HUDLabelMetrics metrics = hudLabelMetrics(m_style);
    const QFontMetrics font(noticeFont());
    const int side = metrics.symbolSide.value_or(font.height());
    // For example, Solid style with a font height of 17 and text 50 wide gives 24 + 17 + 6 + 50 =
    // 97 by 14 + 17 = 31.
    return {2 * metrics.horizontalPadding + side + hudLabelGap + font.horizontalAdvance(m_text),
            2 * metrics.verticalPadding + std::max(side, font.height())};
}

void HUDLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCapsule(painter);
    const Appearance appearance = appearanceOf(palette());
    const QColor ink = (m_style == Style::Overlay ? Theme::ink : Theme::paper).resolve(appearance);
    const HUDLabelMetrics metrics = hudLabelMetrics(m_style);
    const qreal side =
        metrics.symbolSide ? qreal(*metrics.symbolSide) : QFontMetricsF(noticeFont()).height();
    // The mark sits after the left padding, centred vertically.
    const QRectF symbol(metrics.horizontalPadding, (height() - side) / 2, side, side);
    Symbols::paint(painter, symbol, SymbolName("checkmark"), ink);
    painter.setFont(noticeFont());
    painter.setPen(ink);
    // The text box runs past the right edge, but left alignment keeps the text right after the
    // gap; the vertical centring matches the mark.
    painter.drawText(QRectF(symbol.right() + hudLabelGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void HUDLabel::paintCapsule(QPainter &painter) const
{
    const Appearance appearance = appearanceOf(palette());
    if (m_style == Style::Solid) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::ink.resolve(appearance));
        // A radius of half the height gives fully round ends.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        return;
    }
    // No glass here: a translucent capsule with a hairline edge stands in for it.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Theme::paper.resolve(appearance);
    // The fill lets 14% of what lies behind show through, and the edge is ink at 14%.
    fill.setAlphaF(0.86);
    QColor edge = Theme::ink.resolve(appearance);
    edge.setAlphaF(0.14);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
}

#include "moc_HUDLabel.cpp"
