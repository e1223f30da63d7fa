#pragma once

#include <QtGlobal>

#include <chrono>

// Brings a window to the front and hands it the keyboard: the paste target and the quick
// panel go through here.
class WindowActivator
{
public:
    // How long a window manager may take before the keyboard is handed over directly.
    static constexpr std::chrono::milliseconds managerGrace{150};

    virtual ~WindowActivator() = default;

    // Asks the window manager, as a tool, to activate the window; the time is the server
    // time of the user's action that asked for it (0: the current time). Without a window
    // manager the window is raised and given the keyboard at once.
    virtual void activate(quint32 window, quint32 userTime = 0) = 0;
    // Gives the window the keyboard directly, past the window manager.
    virtual void giveKeyboard(quint32 window) = 0;
    // Whether the keyboard is in the window or one of its children.
    virtual bool hasKeyboard(quint32 window) const = 0;
};
