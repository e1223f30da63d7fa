#pragma once

#include "clips/Clip.h"

#include <QAbstractButton>

class QVariantAnimation;

// One recent clip in the tray panel: the clip's compact row, clickable over its whole
// width, with the accent ring while the pointer is over it (fading in and out over 0.12 s
// on an ease-out curve) and a slight shrink while pressed.
class CardRowButton : public QAbstractButton
{
    Q_OBJECT

public:
    // The row widget draws the clip; the button takes its clicks.
    CardRowButton(const Clip &clip, QWidget *row, QWidget *parent = nullptr);

    const Clip &clip() const { return m_clip; }
    bool hovering() const { return m_hovering; }
    // The ring's opacity, 0 to 1, following the hover.
    qreal ringOpacity() const { return m_ringOpacity; }
    QVariantAnimation *ringFade() const { return m_fade; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeRow();
    void fadeRing(bool in);

    Clip m_clip;
    QWidget *m_row;
    QWidget *m_ring;
    QVariantAnimation *m_fade;
    bool m_hovering = false;
    qreal m_ringOpacity = 0;
};
