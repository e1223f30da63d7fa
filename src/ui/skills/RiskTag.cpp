/*
 * Paints one label as a fixed-size capsule: an orange fill at 15% opacity with the label in full
 * orange. Its size comes from the label's width and the Caption2 font's height plus padding, and
 * the minimum size equals that size, so the label is never clipped.
 */
#include "ui/skills/RiskTag.h"

#include "ui/kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int horizontalPadding = 5;
constexpr int verticalPadding = 1;

} // namespace

RiskTag::RiskTag(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
{
    setFont(Theme::font(Theme::TextStyle::Caption2));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RiskTag::sizeHint() const
{
    const QFontMetrics metrics(font());
    // For a label 40 px wide in a font 13 px high: 40 + 10 by 13 + 2, so 50 by 15.
    return {metrics.horizontalAdvance(m_label) + 2 * horizontalPadding,
            metrics.height() + 2 * verticalPadding};
}

void RiskTag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor orange = Theme::Platform::orange.resolve(this);
    QColor ground = orange;
    // The fill's alpha is set to 0.15 outright, whatever alpha the resolved orange had.
    ground.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    const QRectF capsule(rect());
    // A radius of half the height makes both ends fully round.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(orange);
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

#include "moc_RiskTag.cpp"
