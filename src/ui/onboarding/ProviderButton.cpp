/*
 * Draws a provider's sign-in button as a rounded capsule in that provider's colours, with its mark
 * and label centred together as one block. The capsule is at most maximumWidth wide and centred in
 * whatever width the layout gives. Both painting and hitButton use the capsule, so clicks in the
 * side margins miss. A disabled button is drawn faded, and a focused one gets an accent ring.
 */
#include "ui/onboarding/ProviderButton.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal providerRadius = 8;
constexpr qreal markSpacing = 8;
constexpr qreal busyOpacity = 0.6;

qreal markSide(BrowserSignIn::Provider provider)
{
    // Side of the mark's square in px: 18 for Google, 17 for any other provider.
    return provider == BrowserSignIn::Provider::Google ? 18 : 17;
}

QString markSymbol(BrowserSignIn::Provider provider)
{
    return provider == BrowserSignIn::Provider::Google ? QStringLiteral("logo.google.fill")
                                                       : QStringLiteral("applelogo.fill");
}

} // namespace

ProviderButton::Colors ProviderButton::colors(BrowserSignIn::Provider provider)
{
    // Apple gets its own two colours and no border; any other provider gets the second palette,
    // which has a border.
    if (provider == BrowserSignIn::Provider::Apple)
        return {DynamicColor(0xFFFFFF, 0x000000), DynamicColor(0x000000, 0xFFFFFF), std::nullopt};
    return {DynamicColor(0x1F1F1F, 0xE3E3E3), DynamicColor(0xFFFFFF, 0x131314),
            DynamicColor(0x747775, 0x8E918F)};
}

ProviderButton::ProviderButton(BrowserSignIn::Provider provider, const QString &label,
                               QWidget *parent)
    : QAbstractButton(parent)
    , m_provider(provider)
{
    setText(label);
    setAccessibleName(label);
    setAccessibleDescription(tr("Signs in and keeps everything already on this device"));
    setFont(Theme::font(17, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QRectF ProviderButton::capsule() const
{
    // E.g. a 500 px wide button gets a 375 px capsule starting at x 62.5; a 300 px wide one fills
    // its width.
    const qreal width = std::min<qreal>(rect().width(), maximumWidth);
    return {(rect().width() - width) / 2, 0, width, qreal(height)};
}

QSize ProviderButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Mark, gap and text, plus 48 px of room, capped at maximumWidth; e.g. 18 + 8 + 150 of text +
    // 48 gives 224.
    const int content = int(markSide(m_provider) + markSpacing) + metrics.horizontalAdvance(text());
    return {std::min(maximumWidth, content + 48), height};
}

QSize ProviderButton::minimumSizeHint() const
{
    // Never asks for less than twice its height, 88 px, however long the label.
    return {height * 2, height};
}

bool ProviderButton::hitButton(const QPoint &position) const
{
    QPainterPath shape;
    shape.addRoundedRect(capsule(), providerRadius, providerRadius);
    return shape.contains(position);
}

void ProviderButton::changeEvent(QEvent *event)
{
    // The fade and the resolved colours depend on these, so the button repaints when either
    // changes.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

void ProviderButton::paintEvent(QPaintEvent *)
{
    const Colors look = colors(m_provider);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : busyOpacity);
    const QRectF area = capsule();
    QPainterPath shape;
    shape.addRoundedRect(area, providerRadius, providerRadius);
    painter.fillPath(shape, look.fill.resolve(this));
    if (look.border) {
        QPainterPath inside;
        // Inset by half a pixel so the 1 px border stroke lies wholly inside the fill.
        inside.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), providerRadius - 0.5,
                              providerRadius - 0.5);
        painter.setPen(QPen(look.border->resolve(this), 1));
        painter.drawPath(inside);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent.resolve(this), 2));
        painter.drawPath(shape);
    }
    const QColor label = look.label.resolve(this);
    const qreal side = markSide(m_provider);
    const QFontMetricsF metrics(font());
    const qreal width = side + markSpacing + metrics.horizontalAdvance(text());
    // The left edge is the capsule's centre minus half the width of mark, gap and text together.
    const qreal left = area.center().x() - width / 2;
    Symbols::paint(painter, QRectF(left, area.center().y() - side / 2, side, side),
                   markSymbol(m_provider), label);
    painter.setPen(label);
    // The text box starts after the mark and gap; left alignment keeps the text there.
    painter.drawText(QRectF(left + side + markSpacing, area.top(), width, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_ProviderButton.cpp"
