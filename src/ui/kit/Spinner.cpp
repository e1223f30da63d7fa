/*
 * A widget whose timer runs only while it is shown and repaints it about every 33 ms. Each paint
 * reads the shared clock and draws a faint full ring under a 100-degree arc whose start goes round
 * once a second. The static paint lets painted rows draw the same spinner.
 */
#include "ui/kit/Spinner.h"

#include "ui/kit/Theme.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

Spinner::Spinner(int side, QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setFixedSize(side, side);
    setAccessibleName(tr("Working"));
    m_timer->setInterval(frameMs);
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

qint64 Spinner::turnNow()
{
    // One clock for the whole process, started on first use, so every spinner reads the same turn
    // and they all move in step.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void Spinner::paint(QPainter &painter, const QRectF &rect, qint64 turnMs, const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height());
    // The pen is an eighth of the side but at least 1.5; a 14-pixel spinner gets 1.75.
    const qreal pen = std::max<qreal>(1.5, side / 8);
    // A square centred in rect, inset by half the pen so that the stroke stays inside it.
    const QRectF ring =
        QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side)
            .adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = color;
    track.setAlphaF(color.alphaF() * 0.2);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are sixteenths of a degree, positive anticlockwise, so a negative start turns
    // clockwise: at 250 ms the start is -90 degrees, or -1440.
    const int start = -int((turnMs % 1000) * 360 * 16 / 1000);
    painter.drawArc(ring, start, 100 * 16);
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), turnNow(), Theme::secondary.resolve(this));
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    // Stopped so that a hidden spinner schedules no repaints.
    m_timer->stop();
    QWidget::hideEvent(event);
}

#include "moc_Spinner.cpp"
