/*
 * Builds a style sheet for a vertical scroll bar: a translucent thumb in the appearance's ink, a
 * transparent track and arrow buttons of zero height. follow reapplies it through AppearanceHook,
 * using the area's palette.
 */
#include "ui/kit/SlimScrollBar.h"

#include "ui/kit/AppearanceHook.h"
#include "ui/kit/Theme.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace SlimScrollBar {

void style(QScrollBar *bar, Appearance appearance)
{
    QColor thumb = Theme::ink.resolve(appearance);
    // The thumb is ink at 28 per cent alpha, or 45 per cent while pressed; HexArgb carries that
    // alpha into the sheet.
    thumb.setAlphaF(0.28);
    QColor pressed = thumb;
    pressed.setAlphaF(0.45);
    bar->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 12px; margin: 4px 2px 4px 2px; }"
            "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
            "QScrollBar::handle:vertical:pressed { background: %2; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: "
            "transparent; }")
            .arg(thumb.name(QColor::HexArgb), pressed.name(QColor::HexArgb)));
}

void follow(QAbstractScrollArea *area)
{
    // The lambda keeps the area pointer and reads the vertical bar and palette afresh each time it
    // runs.
    AppearanceHook::follow(
        area, [area] { style(area->verticalScrollBar(), appearanceOf(area->palette())); });
}

} // namespace SlimScrollBar
