#pragma once

#include "platform/RunningApplications.h"
#include "platform/X11Connection.h"

// The window manager's client list: ordinary windows that belong in a task bar, ours left
// out. Without a window manager there is no such list and nothing is open.
class X11RunningApplications final : public RunningApplications
{
public:
    // ownPid is the process whose windows are left out.
    X11RunningApplications(const X11Connection &connection, qint64 ownPid);

    QList<AppWindow> windows() const override;

private:
    bool isTaskWindow(xcb_window_t window) const;

    X11Connection m_x11;
    qint64 m_ownPid;
};
