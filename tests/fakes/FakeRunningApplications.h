#pragma once

#include "platform/RunningApplications.h"

// The windows the test says are open.
class FakeRunningApplications final : public RunningApplications
{
public:
    QList<AppWindow> windows() const override { return open; }

    QList<AppWindow> open;
};
