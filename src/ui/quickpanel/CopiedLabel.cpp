/*
 * Paints the copied capsule: an ink-coloured pill holding a paper-coloured check mark and the
 * text. Its fixed size comes from the label font's metrics, so the widget is always exactly as
 * large as its content.
 */
#include "ui/quickpanel/CopiedLabel.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr int copiedHorizontalPadding = 12;
constexpr int copiedVerticalPadding = 7;
constexpr int iconGap = 6;

QFont labelFont()
{
    return Theme::font(13, QFont::DemiBold);
}

} // namespace

CopiedLabel::CopiedLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CopiedLabel::setText(const QString &text)
{
    // Setting the same text again skips both the relayout and the repaint.
    if (text == m_text)
        return;
    m_text = text;
    // The width depends on the text, so layouts must ask the size hint again.
    updateGeometry();
    update();
}

QSize CopiedLabel::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int height = metrics.height();
    // The check mark is a square as wide as the font is tall. With a 17 px font and text 60 px
    // wide, the content is 17 + 6 + 60 = 83 px, so the widget is 107 x 31.
    const int width = height + iconGap + metrics.horizontalAdvance(m_text);
    return {width + 2 * copiedHorizontalPadding, height + 2 * copiedVerticalPadding};
}

void CopiedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    const QRectF capsule(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink.resolve(appearance));
    // A radius of half the height makes round ends.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const QColor ink = Theme::paper.resolve(appearance);
    const QFontMetricsF metrics(labelFont());
    const qreal side = metrics.height();
    const qreal left = capsule.left() + copiedHorizontalPadding;
    Symbols::paint(painter, QRectF(left, capsule.center().y() - side / 2, side, side),
                   QStringLiteral("checkmark"), ink);
    painter.setFont(labelFont());
    painter.setPen(ink);
    // Only the left edge and vertical centring of this rectangle matter; it reaches past the
    // capsule on the right.
    painter.drawText(
        QRectF(left + side + iconGap, capsule.top(), capsule.width(), capsule.height()),
        Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
