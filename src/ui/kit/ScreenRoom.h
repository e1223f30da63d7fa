#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

// The room a top-level window has on its screen: the screen's free area (without the
// desktop's panels) less the frame the window manager puts around the window.
namespace ScreenRoom {

// What the window manager adds around a window before it has framed one of ours: a title
// bar and thin borders.
inline constexpr QMargins frameAllowance(8, 40, 8, 8);

// The frame around the window: the manager's own once it has framed it, else the allowance.
QMargins frameOf(const QWidget *window);
// The largest size the window's own area can take on the screen it is on.
QSize of(const QWidget *window);

} // namespace ScreenRoom
