#include "x11/WindowManager.h"

#include "common/Eventually.h"
#include "platform/X11Connection.h"
#include "x11/ChildProcess.h"

#include <csignal>

namespace {

// The manager announces itself before it handles requests, and a window whose map request
// falls in between is never mapped, not even later. So a window of our own is mapped, asked
// again now and then, until the manager has taken it in.
bool managesNewWindows(const X11Connection &x11)
{
    const xcb_window_t probe = xcb_generate_id(x11.raw());
    xcb_create_window(x11.raw(), XCB_COPY_FROM_PARENT, probe, x11.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    int polls = 0;
    const bool managed = eventually(
        [&] {
            if (polls++ % 25 == 0)
                xcb_map_window(x11.raw(), probe);
            return !x11.property(probe, "WM_STATE").isEmpty();
        },
        20'000);
    xcb_destroy_window(x11.raw(), probe);
    xcb_flush(x11.raw());
    return managed;
}

} // namespace

bool WindowManager::start()
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    if (!x11)
        return false;
    m_pid = spawnChild({QStringLiteral("openbox"), QStringLiteral("--sm-disable")});
    return eventually([&x11] { return x11->windowManagerRunning(); }, 20'000) &&
           managesNewWindows(*x11);
}

void WindowManager::stop()
{
    if (m_pid <= 0)
        return;
    endChild(m_pid);
    m_pid = -1;
    // The server lets go of a killed manager's hold on the root window only once it notices
    // the closed connection. A window shown before then is handed to the dead manager and
    // never mapped, even by the next one, so the next test's window would never show.
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    if (x11 && !eventually([&x11] { return !x11->windowManagerRunning(); }, 20'000))
        qWarning("the killed window manager still holds the screen");
}

void WindowManager::pause()
{
    if (m_pid > 0)
        kill(m_pid, SIGSTOP);
}

void WindowManager::resume()
{
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}
