#pragma once

#include "platform/WindowActivator.h"

#include <QList>

// A window system in which the keyboard goes where the test says: to an activated window
// when the window manager obliges, and to a window given the keyboard unless it refuses.
class FakeWindowActivator final : public WindowActivator
{
public:
    struct Request
    {
        quint32 window = 0;
        quint32 userTime = 0;

        friend bool operator==(const Request &, const Request &) = default;
    };

    bool managerObliges = true;
    bool windowsAccept = true;
    quint32 keyboardIn = 0;
    QList<Request> activated;
    QList<quint32> given;

    void activate(quint32 window, quint32 userTime = 0) override
    {
        activated.append({window, userTime});
        if (managerObliges)
            keyboardIn = window;
    }
    void giveKeyboard(quint32 window) override
    {
        given.append(window);
        if (windowsAccept)
            keyboardIn = window;
    }
    bool hasKeyboard(quint32 window) const override { return window != 0 && keyboardIn == window; }
};
