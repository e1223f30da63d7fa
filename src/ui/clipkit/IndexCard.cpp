/*
 * The card widget is larger than the card by shadowMargins; it paints shadows and fill itself,
 * places the caller's content over the card rectangle, and keeps a transparent marks layer above
 * the content for the cap and selection ring. Selecting drives m_lift through a spring; each step
 * stores the value and repaints both the widget and the layer, and the shadows and ring blend by
 * it. The static paint, outline and lift helpers take everything as arguments, so hosts that paint
 * whole cards share the same look and motion. A sorting cap gets a Breathing pulse on the ticker,
 * and a quiet face fades the whole widget through one opacity effect.
 */
#include "ui/clipkit/IndexCard.h"

#include "ui/clipkit/ShelfCap.h"
#include "ui/kit/Breathing.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/Theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <functional>

namespace {

// The contact shadow is drawn at full strength in every state; the resting and lifted ones
// cross-fade by the lift in paintBelow.
const SoftShadow contactShadow{
    QColor::fromRgbF(0, 0, 0, 0.14f), 0.5, {0, 0.5}, IndexCard::cornerRadius};
const SoftShadow restingShadow{
    QColor::fromRgbF(0.24f, 0.19f, 0.12f, 0.07f), 4, {0, 3}, IndexCard::cornerRadius};
const SoftShadow liftedShadow{
    QColor::fromRgbF(0.24f, 0.19f, 0.12f, 0.16f), 12, {0, 6}, IndexCard::cornerRadius};

// Draws over the card's content: children paint after their parent, so the cap and the
// ring need a layer of their own above them.
class MarksLayer : public QWidget
{
public:
    MarksLayer(QWidget *parent, std::function<void(QPainter &)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The layer fills no background, so only what the callback paints shows over the content.
        m_paint(painter);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

} // namespace

IndexCard::IndexCard(QWidget *parent, BreathingTicker *ticker)
    : QWidget(parent)
    , m_liftAnimation(liftAnimation(this, [this](qreal lift) { showLift(lift); }))
    , m_ticker(ticker ? *ticker : BreathingTicker::shared())
{
    m_overlay = new MarksLayer(this, [this](QPainter &painter) {
        // cardRect is in the card widget's coordinates and the layer sits at that rectangle, so
        // shifting by the layer's position puts the card at its origin.
        const QRectF card = QRectF(cardRect()).translated(-m_overlay->pos());
        // Without a pulse the cap is drawn at full strength.
        paintAbove(painter, card, m_tab, m_lift, appearanceOf(palette()),
                   m_pulse ? m_pulse->opacity() : 1);
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void IndexCard::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    // The previous content is deleted, not handed back; as a QPointer, content deleted elsewhere
    // already reads as null.
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
    }
    // New content is a later child and would paint over the layer, so the layer is raised again.
    m_overlay->raise();
    layoutContent();
    updateGeometry();
}

void IndexCard::setTab(const CardTab &tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    m_overlay->setAccessibleName(ShelfCap::accessibleName(tab));
    // Only a sorting cap pulses, so only it keeps the ticker busy.
    const bool sorting = tab.kind() == CardTab::Kind::Sorting;
    if (sorting && !m_pulse)
        m_pulse = new Breathing(m_overlay, &m_ticker);
    else if (!sorting && m_pulse) {
        delete m_pulse;
        m_pulse = nullptr;
    }
    m_overlay->update();
}

void IndexCard::setFace(CardFace face)
{
    if (m_face == face)
        return;
    m_face = face;
    updateEffect();
    update();
}

void IndexCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Springs from the current lift, which may be mid-way, so undoing a selection halfway turns
    // back smoothly.
    moveLift(m_liftAnimation, m_lift, selected ? 1 : 0, !m_ticker.reduceMotion(),
             [this](qreal lift) { showLift(lift); });
}

QVariantAnimation *IndexCard::liftAnimation(QWidget *card, std::function<void(qreal)> show)
{
    // A child of the card, so it is deleted with it.
    auto *animation = new QVariantAnimation(card);
    animation->setEasingCurve(springCurve<Theme::Motion::lift>());
    animation->setDuration(springDurationMs<Theme::Motion::lift>());
    connect(animation, &QVariantAnimation::valueChanged, card,
            [show = std::move(show)](const QVariant &value) { show(value.toReal()); });
    return animation;
}

void IndexCard::moveLift(QVariantAnimation *animation, qreal from, qreal to, bool animate,
                         const std::function<void(qreal)> &show)
{
    // Stopped first so a later step of a running spring cannot overwrite an unanimated change.
    animation->stop();
    if (!animate) {
        show(to);
        return;
    }
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

void IndexCard::setFitsContent(bool fits)
{
    if (m_fitsContent == fits)
        return;
    m_fitsContent = fits;
    layoutContent();
    updateGeometry();
    update();
}

QMargins IndexCard::shadowMargins()
{
    // Each side takes the largest of the three reaches; top reaches of 1, 2 and 6 would give 6.
    const QMargins contact = contactShadow.reach();
    const QMargins lifted = liftedShadow.reach();
    const QMargins resting = restingShadow.reach();
    return {std::max({contact.left(), lifted.left(), resting.left()}),
            std::max({contact.top(), lifted.top(), resting.top()}),
            std::max({contact.right(), lifted.right(), resting.right()}),
            std::max({contact.bottom(), lifted.bottom(), resting.bottom()})};
}

QMargins IndexCard::restingMargins()
{
    // Leaves out the lifted shadow, so on no side is it larger than shadowMargins.
    const QMargins contact = contactShadow.reach();
    const QMargins resting = restingShadow.reach();
    return {std::max(contact.left(), resting.left()), std::max(contact.top(), resting.top()),
            std::max(contact.right(), resting.right()),
            std::max(contact.bottom(), resting.bottom())};
}

void IndexCard::setCardGeometry(const QRect &card)
{
    setGeometry(card.marginsAdded(shadowMargins()));
    // A hidden widget hears of its new size only when shown; the content is placed now.
    layoutContent();
}

QRect IndexCard::cardRect() const
{
    // With fitsContent the card keeps its top and is capped at the content's height for its width,
    // leaving the widget empty below it.
    QRect card = rect().marginsRemoved(shadowMargins());
    if (m_fitsContent)
        card.setHeight(std::min(card.height(), contentHeight(card.width())));
    return card;
}

QPainterPath IndexCard::outline(const QRectF &card)
{
    return Shapes::roundedRect(card, cornerRadius);
}

QPainterPath IndexCard::outlineAround(const QWidget *descendant)
{
    // Walks up from the widget itself to the nearest card; mapping the descendant's origin into
    // that card gives the outline in the descendant's coordinates, so a descendant at (20, 30)
    // sees the card shifted 20 left and 30 up.
    for (const QWidget *each = descendant; each; each = each->parentWidget()) {
        if (const auto *card = qobject_cast<const IndexCard *>(each)) {
            const QPoint origin = descendant->mapTo(card, QPoint(0, 0));
            return outline(QRectF(card->cardRect()).translated(-origin));
        }
    }
    return {};
}

QSize IndexCard::sizeHint() const
{
    const QSize content = m_content ? m_content->sizeHint() : QSize(0, 0);
    // With no content the hint is the shadow margins alone.
    return content.grownBy(shadowMargins());
}

QSize IndexCard::minimumSizeHint() const
{
    const QSize content = m_content ? m_content->minimumSizeHint() : QSize(0, 0);
    // expandedTo keeps a negative hint, which Qt uses for no minimum, from eating into the
    // margins.
    return content.expandedTo(QSize(0, 0)).grownBy(shadowMargins());
}

bool IndexCard::hasHeightForWidth() const
{
    return m_fitsContent;
}

int IndexCard::heightForWidth(int width) const
{
    const QMargins margins = shadowMargins();
    // The content is asked at the card's width: margins of 12 a side and a width of 300 ask for
    // 276.
    return contentHeight(width - margins.left() - margins.right()) + margins.top() +
           margins.bottom();
}

void IndexCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBelow(painter, cardRect(), m_face, m_lift, appearanceOf(palette()));
}

void IndexCard::paintBelow(QPainter &painter, const QRectF &card, CardFace face, qreal lift,
                           Appearance appearance)
{
    // Clamped because the spring overshoots past 0 and 1, which would push the fade weights out of
    // range.
    const qreal raised = std::clamp(lift, 0.0, 1.0);
    // Both fills are opaque: only a card painted translucent lets its shadows' middles show.
    const bool covered = painter.opacity() >= 1;
    contactShadow.paint(painter, card, 1, covered);
    // Resting fades out as lifted fades in: at lift 0.25 resting draws at 0.75 and lifted at 0.25.
    restingShadow.paint(painter, card, 1 - raised, covered);
    liftedShadow.paint(painter, card, raised, covered);
    const DynamicColor fill = face == CardFace::Paper ? Theme::paper : Theme::paperBack;
    painter.fillPath(outline(card), fill.resolve(appearance));
}

void IndexCard::paintAbove(QPainter &painter, const QRectF &card, const CardTab &tab, qreal lift,
                           Appearance appearance, qreal pulse)
{
    painter.save();
    // Intersected with any clip the caller set, so the cap follows the card's rounded top corner.
    painter.setClipPath(outline(card), Qt::IntersectClip);
    ShelfCap::paint(painter, card.topLeft() + QPointF(capInset, 0), tab, appearance, pulse);
    painter.restore();
    const qreal ring = std::clamp(lift, 0.0, 1.0);
    // A resting card draws no ring.
    if (ring <= 0)
        return;
    // The pen straddles the path, so insetting by half its width keeps the whole ring inside the
    // card, and the radius shrinks by the same half to stay concentric: 1.25 inset, radius 8.75.
    const qreal half = ringWidth / 2;
    painter.save();
    painter.setOpacity(ring);
    painter.setPen(QPen(Theme::accent.resolve(appearance), ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(
        Shapes::roundedRect(card.adjusted(half, half, -half, -half), cornerRadius - half));
    painter.restore();
}

void IndexCard::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

void IndexCard::changeEvent(QEvent *event)
{
    // The layer paints with the card's palette, so it is repainted when that palette changes.
    if (event->type() == QEvent::PaletteChange)
        m_overlay->update();
    QWidget::changeEvent(event);
}

void IndexCard::layoutContent()
{
    const QRect card = cardRect();
    // Layer and content share the card rectangle, so the layer's origin is the card's top-left
    // corner.
    m_overlay->setGeometry(card);
    if (m_content)
        m_content->setGeometry(card);
}

void IndexCard::updateEffect()
{
    if (m_face != CardFace::Quiet) {
        setGraphicsEffect(nullptr);
        return;
    }
    // One layer for the whole card, so that content, cap and ring fade together and
    // overlapping parts do not show through each other.
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(quietOpacity);
    setGraphicsEffect(effect);
}

int IndexCard::contentHeight(int width) const
{
    // A fitting card with no content is 0 tall.
    if (!m_content)
        return 0;
    if (m_content->hasHeightForWidth())
        return m_content->heightForWidth(width);
    // Content without height-for-width keeps its preferred height at any width.
    return m_content->sizeHint().height();
}

void IndexCard::showLift(qreal lift)
{
    // May lie beyond 0 or 1 while the spring overshoots; the painters clamp it.
    m_lift = lift;
    update();
    m_overlay->update();
}

#include "moc_IndexCard.cpp"
