#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>
#include <xcb/xcb.h>

// The running Qt application's connection to the X server, with the property and
// keyboard look-ups the platform layer shares.
class X11Connection
{
public:
    // None unless the application runs on the xcb platform.
    static std::optional<X11Connection> ofApplication();
    explicit X11Connection(xcb_connection_t *connection);

    xcb_connection_t *raw() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char *name) const;
    // The raw bytes of a property of any type; empty when absent or the window is gone.
    QByteArray property(xcb_window_t window, const char *name) const;
    std::optional<quint32> cardinal(xcb_window_t window, const char *name) const;
    std::optional<xcb_window_t> windowProperty(xcb_window_t window, const char *name) const;
    bool windowExists(xcb_window_t window) const;
    xcb_window_t parentOf(xcb_window_t window) const;

    // True only while a window manager runs: one that has exited leaves its
    // announcement behind on the root window, so its check window must still exist
    // and point at itself.
    bool windowManagerRunning() const;

    // The first key code that types the key symbol, or 0 when the keyboard has none.
    xcb_keycode_t keycodeOf(quint32 keysym) const;
    // The modifier bit of the row that holds the key symbol, or 0.
    quint16 modifierMaskOf(quint32 keysym) const;
    // Every key code that acts as a modifier.
    QList<xcb_keycode_t> modifierKeycodes() const;

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    mutable QHash<QByteArray, xcb_atom_t> m_atoms;
};
