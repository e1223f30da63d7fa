#pragma once

#include "platform/WindowActivator.h"
#include "platform/X11Connection.h"

// Activation through the window manager's _NET_ACTIVE_WINDOW, or the core protocol's input
// focus when no window manager runs.
class X11WindowActivator final : public WindowActivator
{
public:
    explicit X11WindowActivator(const X11Connection &connection);

    void activate(quint32 window, quint32 userTime = 0) override;
    void giveKeyboard(quint32 window) override;
    bool hasKeyboard(quint32 window) const override;

private:
    X11Connection m_x11;
};
