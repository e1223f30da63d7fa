#pragma once

#include "ui/kit/DynamicColor.h"

class QScrollBar;

// A scroll bar drawn as a slim thumb over the content's own ground: no groove, no arrows,
// in the ink of the appearance. Styled again when the appearance changes.
namespace SlimScrollBar {

void style(QScrollBar *bar, Appearance appearance);

} // namespace SlimScrollBar
