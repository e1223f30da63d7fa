#pragma once

#include "ui/clipkit/CardTab.h"

class QWidget;

// The tab of the card a widget is drawn in. A card shell sets it once on itself; the pieces
// inside read it from the nearest ancestor that sets it (themselves included).
void setCardShelf(QWidget *widget, const CardTab &tab);
CardTab cardShelf(const QWidget *widget);
