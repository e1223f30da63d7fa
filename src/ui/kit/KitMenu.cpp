/*
 * Shows chosen actions in the platform red by tagging them with a dynamic property and recolouring
 * their style option just before each entry is drawn.
 */
#include "ui/kit/KitMenu.h"

#include "ui/kit/Theme.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace {

const char *const destructiveProperty = "kitDestructive";

} // namespace

KitMenu::KitMenu(QWidget *parent)
    : QMenu(parent)
{}

void KitMenu::markDestructive(QAction *action)
{
    action->setProperty(destructiveProperty, true);
}

bool KitMenu::isDestructive(const QAction *action)
{
    return action->property(destructiveProperty).toBool();
}

void KitMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    // Disabled entries keep the style's greyed colours; only text roles change, so a highlighted
    // entry keeps the highlight's text colour.
    if (!isDestructive(action) || !action->isEnabled())
        return;
    const QColor red = Theme::Platform::red.resolve(this);
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        option->palette.setColor(role, red);
}

#include "moc_KitMenu.cpp"
