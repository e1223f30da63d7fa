#include "ui/kit/WindowFront.h"

#include <QWidget>

namespace WindowFront {

void bring(QWidget *window)
{
    // A minimised window is unmapped, and Qt holds its activation back until the window is
    // mapped again: it comes back first, as it was before.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace WindowFront
