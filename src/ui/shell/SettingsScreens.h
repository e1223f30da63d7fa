#pragma once

#include "ui/shell/ShellRegistry.h"

class QWidget;
struct ShellContext;

// The settings tabs and window as the shell hosts them, each made with the application's
// own model, capture, quick panel and desktop.
namespace SettingsScreens {

QWidget *general(ShellContext &context);
QWidget *account(ShellContext &context);
QWidget *library(ShellContext &context);
QWidget *privacy(ShellContext &context);
QWidget *permissions(ShellContext &context);

// The window of every settings tab registered, the tab of this index chosen.
ShellRegistry::WindowMaker window(const ShellRegistry &registry, int tab = 0);
// The registered tab of this index alone, as wide as the window shows it and as tall as it
// asks to be there, also once what it shows has changed (the server's sign-in buttons).
ShellRegistry::WindowMaker tabAlone(const ShellRegistry &registry, int tab);

} // namespace SettingsScreens
