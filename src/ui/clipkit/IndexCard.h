#pragma once

#include "ui/clipkit/CardFace.h"
#include "ui/clipkit/CardTab.h"
#include "ui/kit/DynamicColor.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

class Breathing;
class BreathingTicker;
class QVariantAnimation;

// A paper index card around the caller's content: face, shelf cap, selection ring and
// shadows. The widget is the card grown by shadowMargins(), so hosts place it by the card's
// rectangle (setCardGeometry) and the shadows may spill into the gaps around it.
class IndexCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal ringWidth = 2.5;
    static constexpr qreal capInset = 14;
    static constexpr qreal quietOpacity = 0.8;

    // The ticker (the shared one unless given) pulses a sorting cap and tells whether the
    // desktop asks for reduced motion.
    explicit IndexCard(QWidget *parent = nullptr, BreathingTicker *ticker = nullptr);

    // The card takes the content over and lays it out inside the card's rectangle.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    void setTab(const CardTab &tab);
    CardTab tab() const { return m_tab; }
    void setFace(CardFace face);
    CardFace face() const { return m_face; }
    // Animates the lift unless the desktop asks for reduced motion.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // As tall as the content instead of as tall as the host makes the card.
    void setFitsContent(bool fits);
    bool fitsContent() const { return m_fitsContent; }

    // Room for the deepest shadow around the card, the same for every state so that
    // selecting a card never moves it.
    static QMargins shadowMargins();
    // Room for the shadows of a card that is never lifted.
    static QMargins restingMargins();
    void setCardGeometry(const QRect &card);
    // The card in this widget's coordinates.
    QRect cardRect() const;

    // The card's outline at a rectangle, and the outline of the card that `descendant` is
    // drawn in, in its coordinates (empty outside a card), for content that reaches the
    // card's corners.
    static QPainterPath outline(const QRectF &card);

    // The card drawn by a host that paints whole cards: below the content its shadows and
    // fill, over it the cap and the selection ring; lift is 0 resting and 1 selected.
    static void paintBelow(QPainter &painter, const QRectF &card, CardFace face, qreal lift,
                           Appearance appearance);
    static void paintAbove(QPainter &painter, const QRectF &card, const CardTab &tab, qreal lift,
                           Appearance appearance, qreal pulse = 1);
    static QPainterPath outlineAround(const QWidget *descendant);
    // The lift's spring for a card widget: a child of `card` that shows each step through
    // `show`.
    static QVariantAnimation *liftAnimation(QWidget *card, std::function<void(qreal)> show);
    // Springs the lift from `from` to `to`, or shows `to` at once unless `animate`.
    static void moveLift(QVariantAnimation *animation, qreal from, qreal to, bool animate,
                         const std::function<void(qreal)> &show);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutContent();
    void updateEffect();
    int contentHeight(int width) const;
    void showLift(qreal lift);

    QPointer<QWidget> m_content;
    QWidget *m_overlay;
    QVariantAnimation *m_liftAnimation;
    BreathingTicker &m_ticker;
    Breathing *m_pulse = nullptr;
    CardTab m_tab;
    CardFace m_face = CardFace::Paper;
    bool m_selected = false;
    bool m_fitsContent = false;
    // 0 resting, 1 lifted; the spring overshoots a little on the way.
    qreal m_lift = 0;
};
