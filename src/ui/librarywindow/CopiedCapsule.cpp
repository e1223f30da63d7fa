/*
 * Draws a small pill-shaped "Copied" notice with a check mark and text; the widget ignores the
 * mouse, so events reach whatever lies under it. sizeHint and paintEvent share the same padding,
 * spacing and font, so the text fits the measured width.
 */
#include "ui/librarywindow/CopiedCapsule.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QFont capsuleFont()
{
    QFont font = Theme::font(Theme::TextStyle::Callout);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

CopiedCapsule::CopiedCapsule(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text());
    resize(sizeHint());
}

QString CopiedCapsule::text()
{
    return tr("Copied");
}

QSize CopiedCapsule::sizeHint() const
{
    const QFontMetrics metrics(capsuleFont());
    // Width is padding on both sides, the symbol, the gap and the text; height fits the taller of
    // symbol and text line.
    return QSize(2 * horizontalPadding + symbolSide + spacing + metrics.horizontalAdvance(text()),
                 2 * verticalPadding + std::max(symbolSide, metrics.height()));
}

void CopiedCapsule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    // Inset by half a pixel so the 1 px edge falls on whole pixels instead of being cut at the
    // widget border.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height rounds the ends into semicircles.
    const qreal radius = bounds.height() / 2;
    // No glass here: a translucent capsule with a hairline edge stands in for it.
    QColor fill = Theme::paper.resolve(appearance);
    fill.setAlphaF(0.86);
    QColor edge = Theme::ink.resolve(appearance);
    edge.setAlphaF(0.14);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, radius, radius);

    const QColor ink = Theme::ink.resolve(appearance);
    const QRectF symbol(horizontalPadding, (height() - symbolSide) / 2.0, symbolSide, symbolSide);
    Symbols::paint(painter, symbol, QStringLiteral("checkmark"), ink);
    painter.setFont(capsuleFont());
    painter.setPen(ink);
    painter.drawText(QRectF(symbol.right() + spacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}
