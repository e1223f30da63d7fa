/*
 * Paints a small round button: a nearly opaque drawer-coloured disc with a faint outline, centred
 * in the widget. A chevron symbol sits in its middle and is dimmed while the button is pressed. It
 * never takes keyboard focus and keeps the arrow cursor.
 */
#include "ui/kit/DividerArrow.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qreal circle = 22;
constexpr qreal sidePadding = 2;
constexpr qreal glyph = 11;

} // namespace

DividerArrow::DividerArrow(const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    // Any symbol other than "chevron.left" gets the "Last shelf" text.
    const QString help = symbol == u"chevron.left" ? tr("First shelf") : tr("Last shelf");
    setToolTip(help);
    setAccessibleName(help);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QSize DividerArrow::sizeHint() const
{
    // 26 × 22: the 22 px disc plus 2 px on each side.
    return QSizeF(circle + 2 * sidePadding, circle).toSize();
}

void DividerArrow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    const QRectF disc((width() - circle) / 2, (height() - circle) / 2, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::drawer.withOpacity(0.95).resolve(appearance));
    painter.drawEllipse(disc);
    painter.setPen(QPen(QColor(0, 0, 0, 20), 0.5));
    painter.setBrush(Qt::NoBrush);
    // The outline is inset by a quarter pixel, half its 0.5 px pen, so the stroke stays inside the
    // disc.
    painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
    if (isDown())
        painter.setOpacity(0.6);
    const QRectF symbolRect(disc.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph));
    Symbols::paint(painter, symbolRect, m_symbol, Theme::ink2.resolve(appearance));
}

#include "moc_DividerArrow.cpp"
