#pragma once

#include "platform/AppWindow.h"

#include <QList>

// The windows of the applications the user has open, one per window, in the window
// manager's order.
class RunningApplications
{
public:
    virtual ~RunningApplications() = default;

    virtual QList<AppWindow> windows() const = 0;
};
