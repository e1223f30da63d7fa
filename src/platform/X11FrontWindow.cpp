#include "platform/X11FrontWindow.h"

#include <cstdlib>
#include <memory>

namespace {

// Values of the core protocol's input focus that name no window.
constexpr xcb_window_t pointerRoot = 1;

} // namespace

X11FrontWindow::X11FrontWindow(const X11Connection &connection)
    : m_x11(connection)
{}

std::optional<AppWindow> X11FrontWindow::frontWindow() const
{
    xcb_window_t window = XCB_WINDOW_NONE;
    if (m_x11.windowManagerRunning()) {
        // The keyboard first: the manager names its active window only once it has handled
        // the focus change, a moment after the keyboard moved.
        window = focusedTopLevel("WM_STATE");
        if (window == XCB_WINDOW_NONE)
            window =
                m_x11.windowProperty(m_x11.root(), "_NET_ACTIVE_WINDOW").value_or(XCB_WINDOW_NONE);
    } else {
        window = focusedTopLevel("WM_CLASS");
    }
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return describe(window);
}

// The focus may sit on a child of the application's window; its top level is the nearest
// ancestor that carries the marking property: the state a manager gives the windows it
// manages, or the class every application names its windows with.
xcb_window_t X11FrontWindow::focusedTopLevel(const char *marking) const
{
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(m_x11.raw(), xcb_get_input_focus(m_x11.raw()), nullptr),
        &std::free);
    if (!focus)
        return XCB_WINDOW_NONE;
    for (xcb_window_t window = focus->focus;
         window != XCB_WINDOW_NONE && window != pointerRoot && window != m_x11.root();
         window = m_x11.parentOf(window)) {
        if (!m_x11.property(window, marking).isEmpty())
            return window;
    }
    return XCB_WINDOW_NONE;
}

std::optional<AppWindow> X11FrontWindow::describe(xcb_window_t window) const
{
    if (!m_x11.windowExists(window))
        return std::nullopt;
    AppWindow described{.id = window};
    if (const std::optional<quint32> pid = m_x11.cardinal(window, "_NET_WM_PID"))
        described.pid = *pid;
    // WM_CLASS holds two NUL-terminated strings: instance, then class.
    const QList<QByteArray> wmClass = m_x11.property(window, "WM_CLASS").split('\0');
    described.instanceName = QString::fromLatin1(wmClass.value(0));
    described.className = QString::fromLatin1(wmClass.value(1));
    QByteArray title = m_x11.property(window, "_NET_WM_NAME");
    if (title.isEmpty())
        title = m_x11.property(window, "WM_NAME");
    described.title = QString::fromUtf8(title);
    return described;
}
