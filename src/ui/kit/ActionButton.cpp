/*
 * Draws the application's capsule buttons and animates their press. The pressed and released
 * signals start a 100 ms eased animation of m_press toward 1 or 0, and paintCapsule turns that
 * amount into a slight shrink and a change of fill. Before the title stands a lead: the spinner
 * while busy, repainted by a timer that runs only while the button is shown, else a symbol or the
 * icon. The static paintPlain and plainWidth give painted rows the same capsule and width without
 * a widget. The focus ring needs focus that arrived by keyboard from within the same window, which
 * focusInEvent and followFocus decide between them.
 */
#include "ui/kit/ActionButton.h"

#include "ui/kit/Shapes.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/Spring.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace {

constexpr int pressMs = 100;
constexpr qreal pressedScale = 0.97;
constexpr qreal inkPressedOpacity = 0.8;
constexpr qreal ghostRestAlpha = 0.055;
constexpr qreal ghostPressedAlpha = 0.1;
constexpr qreal standardEdgeAlpha = 0.16;
constexpr qreal standardPressedAlpha = 0.08;
constexpr qreal iconSide = 14;
constexpr qreal iconSpacing = 6;

// A linear blend: amount 0 gives from and 1 gives to; mix(1, 0.97, 0.5) = 0.985.
qreal mix(qreal from, qreal to, qreal amount)
{
    return from + (to - from) * amount;
}

} // namespace

ActionButton::ActionButton(const QString &text, Style style, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_pressAnimation(new QVariantAnimation(this))
    , m_spin(new QTimer(this))
{
    setText(text);
    setFont(actionFont());
    // A click does not take focus; the focus ring shows only when tabbed to.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    m_pressAnimation->setDuration(pressMs);
    m_pressAnimation->setEasingCurve(easeOut());
    connect(m_pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_press = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    // Told after the focus-in event, with the widget the focus came from.
    connect(qApp, &QApplication::focusChanged, this, &ActionButton::followFocus);
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
    // Each timeout only repaints; the spinner's angle comes from Spinner::turnNow() at paint time.
    m_spin->setInterval(Spinner::frameMs);
    connect(m_spin, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QFont ActionButton::actionFont()
{
    // Built on the first call, then shared by every button and by paintPlain.
    static const QFont font = Theme::font(13, QFont::DemiBold);
    return font;
}

void ActionButton::setStyle(Style style)
{
    if (m_style == style)
        return;
    m_style = style;
    // Padding depends on the style, so the size hint changes with it.
    updateGeometry();
    update();
}

void ActionButton::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void ActionButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    // A hidden button keeps its timer still; showEvent starts it if the button is still busy when
    // shown.
    if (busy && isVisible())
        m_spin->start();
    else
        m_spin->stop();
    // Busy adds the spinner's room before the title, so the width changes.
    updateGeometry();
    update();
}

bool ActionButton::hasLead() const
{
    return m_busy || !m_symbol.isEmpty() || !icon().isNull();
}

qreal ActionButton::leadWidth(const QString &title) const
{
    if (!hasLead())
        return 0;
    // With a title the lead takes 14 + 6 = 20 px; alone it takes 14.
    return iconSide + (title.isEmpty() ? 0 : iconSpacing);
}

void ActionButton::paintLead(QPainter &painter, const QRectF &place, const QColor &foreground) const
{
    if (m_busy)
        Spinner::paint(painter, place, Spinner::turnNow(), foreground);
    else if (!m_symbol.isEmpty())
        Symbols::paint(painter, place, m_symbol, foreground);
    else
        icon().paint(&painter, place.toAlignedRect());
}

QSize ActionButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width =
        metrics.horizontalAdvance(text()) + leadWidth(text()) + 2 * horizontalPadding(m_style);
    // A 50 px title with a symbol in Ink: 50 + 20 + 2 × 16 = 102 px wide, always 32 high.
    return {int(std::ceil(width)), capsuleHeight};
}

QSize ActionButton::minimumSizeHint() const
{
    // May shrink to a square capsule; paintEvent elides the title to fit.
    return {capsuleHeight, capsuleHeight};
}

void ActionButton::paintPlain(QPainter &painter, const QRectF &bounds, const QString &text,
                              Style style, qreal press, Appearance appearance)
{
    // save and restore undo paintCapsule's scaling and opacity, so the caller's painter is left as
    // it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintCapsule(painter, bounds, style, press, appearance);
    painter.setFont(actionFont());
    painter.setPen((style == Style::Ink ? Theme::paper : Theme::ink).resolve(appearance));
    const int padding = horizontalPadding(style);
    const QRectF content = bounds.adjusted(padding, 0, -padding, 0);
    painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(actionFont()).elidedText(text, Qt::ElideRight, content.width()));
    painter.restore();
}

int ActionButton::plainWidth(const QString &text, Style style)
{
    return int(std::ceil(QFontMetricsF(actionFont()).horizontalAdvance(text))) +
           2 * horizontalPadding(style);
}

void ActionButton::paintCapsule(QPainter &painter, const QRectF &bounds, Style style, qreal press,
                                Appearance appearance)
{
    // Scales about the centre, so a full press shrinks the capsule to 97 % in place rather than
    // toward the top-left corner.
    const qreal scale = mix(1, pressedScale, press);
    painter.translate(bounds.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    // Multiplied into the current opacity, so a painter already dimmed, as for a disabled button,
    // stays dimmed.
    if (style == Style::Ink)
        painter.setOpacity(painter.opacity() * mix(1, inkPressedOpacity, press));
    // The half-pixel inset keeps Standard's 1 px edge inside the bounds.
    const QRectF capsule = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as radius makes fully round ends.
    const qreal radius = capsule.height() / 2;
    const QPainterPath shape = Shapes::roundedRect(capsule, radius);
    painter.setPen(Qt::NoPen);
    switch (style) {
    case Style::Ink:
        painter.setBrush(Theme::ink.resolve(appearance));
        break;
    case Style::Standard:
        painter.setBrush(Theme::paper.resolve(appearance));
        // Standard paints twice: the paper fill here, then the hairline edge and a press tint
        // drawn by the final drawPath; at rest the tint's alpha is 0.
        painter.drawPath(shape);
        painter.setPen(QPen(Theme::ink.withOpacity(standardEdgeAlpha).resolve(appearance), 1));
        painter.setBrush(Theme::ink.withOpacity(standardPressedAlpha * press).resolve(appearance));
        break;
    case Style::Ghost:
        painter.setBrush(Theme::ink.withOpacity(mix(ghostRestAlpha, ghostPressedAlpha, press))
                             .resolve(appearance));
        break;
    }
    painter.drawPath(shape);
}

void ActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    const QRectF bounds = rect();
    // This opacity carries through the capsule, ring, lead and title.
    if (!isEnabled())
        painter.setOpacity(0.4);
    // A disabled button does not press.
    paintCapsule(painter, bounds, m_style, isEnabled() ? m_press : 0, appearance);
    // Having focus is not enough; the ring also needs focus that came by keyboard.
    if (hasFocus() && m_keyboardFocus) {
        const QRectF ring = bounds.adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QPen(Theme::accent.withOpacity(0.6).resolve(appearance), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Shapes::roundedRect(ring, ring.height() / 2));
    }

    const QColor foreground =
        (m_style == Style::Ink ? Theme::paper : Theme::ink).resolve(appearance);
    const int padding = horizontalPadding(m_style);
    QRectF content = bounds.adjusted(padding, 0, -padding, 0);
    const QFontMetricsF metrics(font());
    // Elided to the room left after the lead; leadWidth only asks whether the title is empty, so
    // the full text gives the same reservation as the label.
    const QString label =
        metrics.elidedText(text(), Qt::ElideRight, content.width() - leadWidth(text()));
    if (hasLead()) {
        const qreal used = leadWidth(label) + metrics.horizontalAdvance(label);
        // Lead and label are centred as one group; when they are too wide the group starts at the
        // padding instead of going negative.
        const qreal left = content.left() + std::max<qreal>(0, (content.width() - used) / 2);
        const QRectF lead(left, bounds.center().y() - iconSide / 2, iconSide, iconSide);
        paintLead(painter, lead, foreground);
        // The content narrows to the label, so the centred drawing places it right after the lead.
        content.setLeft(left + leadWidth(label));
        content.setWidth(metrics.horizontalAdvance(label) + 1);
    }
    painter.setPen(foreground);
    painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, label);
}

void ActionButton::changeEvent(QEvent *event)
{
    // Colours are resolved at paint time, so a palette switch or an enabled change needs a
    // repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void ActionButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // Resumes the spinner that hideEvent stopped, when the button is still busy.
    if (m_busy)
        m_spin->start();
}

void ActionButton::hideEvent(QHideEvent *event)
{
    // A hidden button gets no spinner repaints.
    m_spin->stop();
    QAbstractButton::hideEvent(event);
}

void ActionButton::focusInEvent(QFocusEvent *event)
{
    // A Tab reason alone is not trusted: followFocus, told afterwards with the previous widget,
    // decides. A shortcut counts as keyboard focus at once.
    m_tabbedTo = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    m_keyboardFocus = event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ActionButton::followFocus(QWidget *previous, QWidget *now)
{
    if (now != this || !m_tabbedTo)
        return;
    // No previous widget, or one in another window, means the focus came with the window opening,
    // so no ring shows.
    m_keyboardFocus = previous && previous->window() == window();
    update();
}

void ActionButton::focusOutEvent(QFocusEvent *event)
{
    // Both flags reset, so the next focus is judged afresh.
    m_keyboardFocus = false;
    m_tabbedTo = false;
    QAbstractButton::focusOutEvent(event);
}

void ActionButton::animatePress(bool down)
{
    // Starting from the current amount lets a quick release reverse a half-done press smoothly,
    // without a jump.
    m_pressAnimation->stop();
    m_pressAnimation->setStartValue(m_press);
    m_pressAnimation->setEndValue(down ? 1.0 : 0.0);
    m_pressAnimation->start();
}

int ActionButton::horizontalPadding(Style style)
{
    // Ink's 16 px against 14 px for Standard and Ghost.
    return style == Style::Ink ? 16 : 14;
}

#include "moc_ActionButton.cpp"
