#pragma once

class QWidget;

// Bringing a top-level window to the user.
namespace WindowFront {

// The window comes back if minimised, shows, rises above the others and takes the focus.
void bring(QWidget *window);

} // namespace WindowFront
