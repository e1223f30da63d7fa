#pragma once

#include "platform/AppWindow.h"

#include <optional>

// Tells which window the user is working in.
class FrontWindow
{
public:
    virtual ~FrontWindow() = default;

    // None when no application window has the focus.
    virtual std::optional<AppWindow> frontWindow() const = 0;
};
