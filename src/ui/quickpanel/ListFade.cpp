/*
 * Fills the whole widget with a vertical gradient, from the drawer colour at zero alpha at the top
 * to the opaque drawer colour at the bottom.
 */
#include "ui/quickpanel/ListFade.h"

#include "ui/kit/Theme.h"

#include <QLinearGradient>
#include <QPainter>

ListFade::ListFade(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ListFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor drawer = Theme::drawer.resolve(this);
    QColor clear = drawer;
    // The clear end keeps the drawer's hue, so the blend only changes alpha and never passes
    // through another colour.
    clear.setAlpha(0);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, clear);
    gradient.setColorAt(1, drawer);
    painter.fillRect(rect(), gradient);
}
