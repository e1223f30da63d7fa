/*
 * A fixed-size widget drawing one grey capsule, 8 pixels tall and as wide as asked, centred in its
 * rectangle, at the opacity its Breathing gives at each paint. paintLine is static so that painted
 * rows can draw the same bar without a widget.
 */
#include "ui/kit/SkeletonLine.h"

#include "ui/kit/Breathing.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qreal skeletonLineHeight = 8;

} // namespace

SkeletonLine::SkeletonLine(qreal width, QWidget *parent, BreathingTicker *ticker)
    : QWidget(parent)
    , m_width(width)
    , m_breathing(new Breathing(this, ticker))
{
    // Fixed both ways, so layouts keep the widget at its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SkeletonLine::sizeHint() const
{
    // Rounded to whole pixels: a width of 120.4 gives 120 by 8.
    return QSizeF(m_width, skeletonLineHeight).toSize();
}

void SkeletonLine::paintLine(QPainter &painter, const QRectF &rect, qreal width,
                             const QPalette &palette, qreal opacity)
{
    // Centred even when the rectangle is smaller than the line, which then spills past it.
    const QRectF line(rect.center() - QPointF(width / 2, skeletonLineHeight / 2),
                      QSizeF(width, skeletonLineHeight));
    // save and restore keep the opacity, brush and render hint from leaking into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied, so a painter that is already faded fades the line further.
    painter.setOpacity(painter.opacity() * opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::secondary.withOpacity(0.18).resolve(palette));
    painter.drawPath(Shapes::capsule(line));
    painter.restore();
}

void SkeletonLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintLine(painter, rect(), m_width, palette(), m_breathing->opacity());
}

#include "moc_SkeletonLine.cpp"
