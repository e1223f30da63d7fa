/*
 * Paints a key hint: a faint ink rounded rectangle with the key names in ink3. Digits take one
 * fixed width, so caps that differ only in their digits stay the same size.
 */
#include "ui/quickpanel/KeyCap.h"

#include "ui/kit/MonospacedDigits.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 1;
constexpr qreal radius = 5;

} // namespace

KeyCap::KeyCap(const QString &keys, QWidget *parent)
    : QWidget(parent)
    , m_keys(keys)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont KeyCap::capFont()
{
    return Theme::font(12, QFont::Medium);
}

QSize KeyCap::sizeHint() const
{
    const QFontMetrics metrics(capFont());
    // Width is the monospaced text width, plus 6 px padding on each side, plus 1. Height is the
    // font's line height plus 1 px above and below.
    return {int(MonospacedDigits::width(capFont(), m_keys)) + 2 * horizontalPadding + 1,
            metrics.height() + 2 * verticalPadding};
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink.withOpacity(0.05).resolve(this));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setFont(capFont());
    painter.setPen(Theme::ink3.resolve(this));
    const QFontMetricsF metrics(capFont());
    // The point is the text baseline: the top padding plus the font's ascent.
    MonospacedDigits::draw(painter, QPointF(horizontalPadding, verticalPadding + metrics.ascent()),
                           m_keys);
}
