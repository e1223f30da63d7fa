/*
 * Wraps a clip's row widget in a button that takes all its clicks, with a separate ring widget
 * stacked above the row. Hover starts a short animation whose values become the ring's opacity.
 * Press and release shrink and restore the row through placeRow, which also keeps the ring
 * covering the whole button and on top.
 */
#include "ui/shell/CardRowButton.h"

#include "ui/kit/Spring.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr qreal ringRadius = 9;
constexpr qreal ringWidth = 2;
constexpr int ringFadeMs = 120;

// Drawn above the row, which would cover a ring painted by the button itself.
class Ring final : public QWidget
{
public:
    explicit Ring(CardRowButton *button)
        : QWidget(button)
        , m_button(button)
    {
        // Clicks pass through the ring to the button beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Fully faded, nothing is painted at all.
        if (m_button->ringOpacity() <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_button->ringOpacity());
        QPainterPath ring;
        // A 2 px pen is centred on the path, so insetting by 1 px keeps the whole stroke inside
        // the widget.
        const qreal inset = ringWidth / 2;
        ring.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), ringRadius,
                            ringRadius);
        painter.setPen(QPen(Theme::accent.resolve(this), ringWidth));
        painter.drawPath(ring);
    }

private:
    CardRowButton *m_button;
};

} // namespace

CardRowButton::CardRowButton(const Clip &clip, QWidget *row, QWidget *parent)
    : QAbstractButton(parent)
    , m_clip(clip)
    , m_row(row)
    , m_fade(new QVariantAnimation(this))
{
    m_fade->setDuration(ringFadeMs);
    m_fade->setEasingCurve(easeOut());
    // Each animation step stores the opacity and repaints only the ring.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_ringOpacity = value.toReal();
        m_ring->update();
    });
    m_row->setParent(this);
    // The row becomes a child and ignores the mouse, so presses, hover and clicks reach the
    // button.
    m_row->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Made after the row, so among the button's children it starts on top.
    m_ring = new Ring(this);
    setToolTip(tr("Copy to the clipboard"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_row->accessibleName());
    // Both edges re-lay the row, since placeRow reads isDown().
    connect(this, &QAbstractButton::pressed, this, &CardRowButton::placeRow);
    connect(this, &QAbstractButton::released, this, &CardRowButton::placeRow);
}

QSize CardRowButton::sizeHint() const
{
    return m_row->sizeHint();
}

void CardRowButton::placeRow()
{
    // A press shrinks the row about its centre.
    const qreal inset = isDown() ? (1 - 0.985) / 2 : 0;
    m_row->setGeometry(
        QRectF(rect())
            .adjusted(width() * inset, height() * inset, -width() * inset, -height() * inset)
            .toRect());
    m_ring->setGeometry(rect());
    // Keeps the ring above the row after every re-layout.
    m_ring->raise();
}

void CardRowButton::resizeEvent(QResizeEvent *)
{
    placeRow();
}

void CardRowButton::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    fadeRing(true);
}

void CardRowButton::leaveEvent(QEvent *)
{
    m_hovering = false;
    fadeRing(false);
}

void CardRowButton::fadeRing(bool in)
{
    m_fade->stop();
    // Starting from the current opacity lets a leave in mid-fade reverse smoothly instead of
    // jumping.
    m_fade->setStartValue(m_ringOpacity);
    m_fade->setEndValue(in ? 1.0 : 0.0);
    m_fade->start();
}

// Empty: the row and the ring draw everything the button shows.
void CardRowButton::paintEvent(QPaintEvent *)
{}

#include "moc_CardRowButton.cpp"
