#include "platform/X11RunningApplications.h"

#include "platform/X11FrontWindow.h"

#include <cstring>

namespace {

QList<xcb_atom_t> atoms(const QByteArray &bytes)
{
    QList<xcb_atom_t> list(bytes.size() / qsizetype(sizeof(xcb_atom_t)));
    // An empty list has no storage, and memcpy may not be given a null pointer.
    if (!list.isEmpty())
        std::memcpy(list.data(), bytes.constData(), list.size() * sizeof(xcb_atom_t));
    return list;
}

} // namespace

X11RunningApplications::X11RunningApplications(const X11Connection &connection, qint64 ownPid)
    : m_x11(connection)
    , m_ownPid(ownPid)
{}

QList<AppWindow> X11RunningApplications::windows() const
{
    if (!m_x11.windowManagerRunning())
        return {};
    const X11FrontWindow describer(m_x11);
    QList<AppWindow> found;
    for (const xcb_window_t window : atoms(m_x11.property(m_x11.root(), "_NET_CLIENT_LIST"))) {
        if (!isTaskWindow(window))
            continue;
        const std::optional<AppWindow> described = describer.describe(window);
        if (described && described->pid != m_ownPid)
            found.append(*described);
    }
    return found;
}

// Dialogs, docks and menus are parts of an application, not one of their own.
bool X11RunningApplications::isTaskWindow(xcb_window_t window) const
{
    const QList<xcb_atom_t> types = atoms(m_x11.property(window, "_NET_WM_WINDOW_TYPE"));
    if (!types.isEmpty() && types.first() != m_x11.atom("_NET_WM_WINDOW_TYPE_NORMAL"))
        return false;
    return !atoms(m_x11.property(window, "_NET_WM_STATE"))
                .contains(m_x11.atom("_NET_WM_STATE_SKIP_TASKBAR"));
}
