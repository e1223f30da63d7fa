#pragma once

#include "platform/X11Connection.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// A top-level window as the X server shows it to the user: one the window manager manages
// and has mapped, asked over a connection of the test's.
struct ShownWindow
{
    xcb_window_t id = 0;
    QString title;
    // The window's own area on the screen, and with the manager's frame around it.
    QRect geometry;
    QRect frame;
    // What the window asks the manager for (WM_NORMAL_HINTS); empty when it asks nothing.
    QSize minimumSize;
    QSize maximumSize;

    // Every such window of the screen, in the manager's order of mapping.
    static QList<ShownWindow> all(const X11Connection &x11);
    // The first one with the title, if shown.
    static std::optional<ShownWindow> titled(const X11Connection &x11, const QString &title);
    // The one holding the keyboard focus, if any does.
    static std::optional<ShownWindow> focused(const X11Connection &x11);
    // The one the window manager calls active (_NET_ACTIVE_WINDOW), if any.
    static std::optional<ShownWindow> active(const X11Connection &x11);
    // What it has become since: gone when it is no longer shown.
    std::optional<ShownWindow> now(const X11Connection &x11) const;

    // Empty when it lies wholly on the screen, frame and all, no smaller than it asks to be;
    // else what is wrong, for a failure message.
    QString misfit(const X11Connection &x11) const;
    // Asks the window manager for another size of the window's own area, as a user dragging
    // its edge does.
    void resize(const X11Connection &x11, QSize size) const;
    // Asks the window manager to minimise it, as its title bar's button or a task bar does.
    void minimise(const X11Connection &x11) const;
    // What the screen shows of it, frame included.
    QImage picture(const X11Connection &x11) const;
    // A point of the window's own area on the screen.
    QPoint onScreen(QPoint inWindow) const { return geometry.topLeft() + inWindow; }
};

// The ink of the light appearance, which fills the main buttons.
inline constexpr QRgb lightInk = 0x1C1B19;
// The accent of the light appearance, which rings the chosen row.
inline constexpr QRgb lightAccent = 0x007AFF;

// The whole screen's rectangle.
QRect screenRect(const X11Connection &x11);
// What the screen shows in the rectangle.
QImage screenPicture(const X11Connection &x11, const QRect &area);
// Keeps the picture as build/pictures/e2e/<name>.png for people to look at; false when it
// cannot be written.
bool keepPicture(const QImage &picture, const QString &name);
// Where the picture draws an outline in the colour: the box between its long horizontal
// edges, if it draws one. Text drawn smooth may hold stray pixels of any colour, never
// such a line.
std::optional<QRect> outlineOfColour(const QImage &picture, QRgb colour);
