#include "ui/shell/ShellRegistry.h"

// One line per screen that plugs into the shell.
void registerScreens(ShellRegistry &registry)
{
    Q_UNUSED(registry);
}
