#pragma once

#include <functional>

class QWidget;

// For what a widget builds from colours resolved once (a symbol's icon, a palette role of its
// own, a style sheet's palette): runs the widget's restyling now and again each time its
// palette turns to the other appearance, so a window open across a switch of the desktop's
// appearance draws as one made in the new appearance. The hook lives as long as the widget.
namespace AppearanceHook {

void follow(QWidget *widget, std::function<void()> restyle);

} // namespace AppearanceHook
