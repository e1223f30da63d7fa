#pragma once

#include <QGraphicsEffect>

// Draws a widget faded and scaled about its centre, as a view that enters or leaves.
class ScaleFadeEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    explicit ScaleFadeEffect(QObject *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_opacity = 1;
    qreal m_scale = 1;
};
