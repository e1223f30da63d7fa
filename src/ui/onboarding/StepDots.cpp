/*
 * Paints one dot per step in a fixed-size row, the current one in full ink and the rest faint.
 * setCurrent also sets the accessible name to the description it is given.
 */
#include "ui/onboarding/StepDots.h"

#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr int side = 7;
constexpr int spacing = 6;
constexpr qreal otherOpacity = 0.3;

} // namespace

StepDots::StepDots(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StepDots::setCurrent(int current, const QString &description)
{
    m_current = current;
    setAccessibleName(description);
    update();
}

QSize StepDots::sizeHint() const
{
    // E.g. three dots: 3 × 7 + 2 × 6 gives 33 by 7 px.
    return {m_count * side + (m_count - 1) * spacing, side};
}

void StepDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Centres the dots when the widget is taller than a dot.
    const qreal top = (height() - side) / 2.0;
    for (int index = 0; index < m_count; ++index) {
        const DynamicColor color =
            index == m_current ? Theme::ink : Theme::ink3.withOpacity(otherOpacity);
        painter.setBrush(color.resolve(this));
        painter.drawEllipse(QRectF(index * (side + spacing), top, side, side));
    }
}

#include "moc_StepDots.cpp"
