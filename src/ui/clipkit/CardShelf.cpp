/*
 * Keeps a card's tab as a dynamic property on one widget; a lookup climbs the parents to the
 * nearest widget that set it.
 */
#include "ui/clipkit/CardShelf.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr char property[] = "quillmoorCardShelf";

} // namespace

void setCardShelf(QWidget *widget, const CardTab &tab)
{
    widget->setProperty(property, QVariant::fromValue(tab));
}

CardTab cardShelf(const QWidget *widget)
{
    for (const QWidget *each = widget; each; each = each->parentWidget()) {
        const QVariant value = each->property(property);
        if (value.isValid())
            return value.value<CardTab>();
    }
    // No widget up the chain set the property, so the widget shows no tab.
    return CardTab::none();
}
