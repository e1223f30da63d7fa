#pragma once

#include "ui/kit/DynamicColor.h"

class QAbstractScrollArea;
class QScrollBar;

// A scroll bar drawn as a slim thumb over the content's own ground: no groove, no arrows,
// in the ink of the appearance. Styled again when the appearance changes.
namespace SlimScrollBar {

void style(QScrollBar *bar, Appearance appearance);
// Styles the area's vertical bar now and again whenever the area's palette changes.
void follow(QAbstractScrollArea *area);

} // namespace SlimScrollBar
