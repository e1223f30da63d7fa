/*
 * Keeps a tinted symbol pixmap on a label or button. The tint object becomes the widget's child
 * and event filter, draws once at creation, and draws again when the palette changes or the
 * widget's pixel ratio differs from the last drawing.
 */
#include "ui/inspector/SymbolTint.h"

#include "ui/kit/Symbols.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

void SymbolTint::onLabel(QLabel *label, const QString &symbol, int side, DynamicColor colour)
{
    // The object is owned by the label as its QObject parent and is destroyed with it.
    new SymbolTint(label, symbol, side, colour,
                   [label](const QPixmap &pixmap) { label->setPixmap(pixmap); });
}

void SymbolTint::onButton(QAbstractButton *button, const QString &symbol, int side,
                          DynamicColor colour)
{
    new SymbolTint(button, symbol, side, colour,
                   [button](const QPixmap &pixmap) { button->setIcon(QIcon(pixmap)); });
}

SymbolTint::SymbolTint(QWidget *target, const QString &symbol, int side, DynamicColor colour,
                       std::function<void(const QPixmap &)> place)
    : QObject(target)
    , m_target(target)
    , m_symbol(symbol)
    , m_side(side)
    , m_colour(colour)
    , m_place(std::move(place))
{
    target->installEventFilter(this);
    draw();
}

bool SymbolTint::eventFilter(QObject *watched, QEvent *event)
{
    // Qt 6.4 tells a widget of no change of its pixel ratio (another screen, another scale),
    // so the ratio is compared before each paint.
    if (watched == m_target &&
        (event->type() == QEvent::PaletteChange ||
         (event->type() == QEvent::Paint && m_target->devicePixelRatioF() != m_ratio)))
        draw();
    // The event is passed on, so the paint still happens, now with the new pixmap.
    return QObject::eventFilter(watched, event);
}

void SymbolTint::draw()
{
    // Stored before drawing, so later paints at the same ratio draw nothing new.
    m_ratio = m_target->devicePixelRatioF();
    m_place(Symbols::pixmap(m_symbol, m_side, m_colour.resolve(m_target), m_ratio));
}

#include "moc_SymbolTint.cpp"
