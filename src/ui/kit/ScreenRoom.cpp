/*
 * Works out a window's usable size as its screen's available area less the window frame. Before
 * the window manager has reported a frame, an assumed one stands in.
 */
#include "ui/kit/ScreenRoom.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ScreenRoom {

QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    // No native handle, or a frame of zero, is taken as not yet framed, so the allowance is used.
    return frame.isNull() ? frameAllowance : frame;
}

QSize of(const QWidget *window)
{
    const QScreen *screen = window->screen();
    // Without a screen nothing limits the size: the widget maximum is given in both directions.
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size().shrunkBy(frameOf(window));
}

} // namespace ScreenRoom
