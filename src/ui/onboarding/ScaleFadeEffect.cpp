/*
 * Draws the widget through a pixmap, scaled about the pixmap's centre and faded by its opacity.
 * Each setter repaints only when the value really changes.
 */
#include "ui/onboarding/ScaleFadeEffect.h"

#include <QPainter>

ScaleFadeEffect::ScaleFadeEffect(QObject *parent)
    : QGraphicsEffect(parent)
{}

void ScaleFadeEffect::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

void ScaleFadeEffect::setScale(qreal scale)
{
    if (qFuzzyCompare(m_scale, scale))
        return;
    m_scale = scale;
    update();
}

void ScaleFadeEffect::draw(QPainter *painter)
{
    // At full opacity and scale the source is drawn directly, without a pixmap.
    if (qFuzzyCompare(m_opacity, 1.0) && qFuzzyCompare(m_scale, 1.0)) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset);
    // A fully transparent widget draws nothing.
    if (pixmap.isNull() || m_opacity <= 0)
        return;
    painter->save();
    // The pixmap and its offset are in device coordinates, so the world transform is cleared
    // before scaling about the centre.
    painter->setWorldTransform(QTransform());
    const QPointF centre = QRectF(offset, pixmap.deviceIndependentSize()).center();
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    // Multiplied so any opacity already on the painter is kept.
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

#include "moc_ScaleFadeEffect.cpp"
