/*
 * Draws and names the mark on a card's top edge by switching on the tab's kind. A shelf gets a bar
 * in its pigment, and sorting gets a dashed line faded by the pulse. The staying and empty kinds
 * draw nothing. accessibleName gives a shelf its name, sorting the sorting label, a staying tab
 * its words when it has any, and an empty tab nothing.
 */
#include "ui/clipkit/ShelfCap.h"

#include "present/Vocabulary.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void paintBar(QPainter &painter, QPointF topLeft, Collection shelf, Appearance appearance)
{
    constexpr qreal radius = 2;
    // The bar is ShelfCap::width by ShelfCap::height, 34 by 3, hanging from topLeft.
    const QRectF bar(topLeft, QSizeF(ShelfCap::width, ShelfCap::height));
    // Square on top, rounded below: the top corners hide under the card's edge.
    painter.fillPath(Shapes::roundedRect(bar, 0, radius),
                     Theme::pigment(shelf).resolve(appearance));
}

void paintDashes(QPainter &painter, QPointF topLeft, Appearance appearance, qreal pulse)
{
    constexpr qreal lineWidth = 2.5;
    QPen pen(Theme::ink3.withOpacity(0.6).resolve(appearance), lineWidth, Qt::CustomDashLine,
             Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in line widths: 4 on, 3 off.
    pen.setDashPattern({4 / lineWidth, 3 / lineWidth});
    const qreal y = topLeft.y() + 1.05;
    // save and restore keep the dashed pen and the lowered opacity out of the caller's later
    // painting.
    painter.save();
    // Multiplied so any opacity the caller set still holds: at 0.8 with pulse 0.5, the line draws
    // at 0.4.
    painter.setOpacity(painter.opacity() * pulse);
    painter.setPen(pen);
    painter.drawLine(QPointF(topLeft.x(), y), QPointF(topLeft.x() + ShelfCap::width, y));
    painter.restore();
}

} // namespace

void ShelfCap::paint(QPainter &painter, QPointF topLeft, const CardTab &tab, Appearance appearance,
                     qreal pulse)
{
    switch (tab.kind()) {
    case CardTab::Kind::Shelf:
        // A Shelf tab must carry a shelf, since it is read here without a check.
        paintBar(painter, topLeft, *tab.shelf(), appearance);
        return;
    case CardTab::Kind::Sorting:
        paintDashes(painter, topLeft, appearance, pulse);
        return;
    case CardTab::Kind::Stays:
    case CardTab::Kind::None:
        return;
    }
}

QString ShelfCap::accessibleName(const CardTab &tab)
{
    switch (tab.kind()) {
    case CardTab::Kind::Shelf:
        return shelfName(*tab.shelf());
    case CardTab::Kind::Sorting:
        // Passing no shelf and sorting true selects the sorting label.
        return shelfTabAccessibleLabel(std::nullopt, true);
    case CardTab::Kind::Stays:
        return tab.words().value_or(QString());
    case CardTab::Kind::None:
        return {};
    }
    // Reached only for a kind value outside the enum.
    Q_UNREACHABLE();
    return {};
}
