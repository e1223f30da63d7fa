#pragma once

#include "platform/KeyGrabber.h"
#include "platform/X11Connection.h"

#include <QList>
#include <QSet>

#include <memory>
#include <optional>

class QSocketNotifier;

// Grabs key chords on the root window, on a connection of its own: the connection has no
// window that could take the focus, so the server reports every press and release of a
// grabbed chord to it, wherever the focus is, and the application's windows never see them.
// Each chord is grabbed with every combination of the Lock and NumLock modifiers too, so it
// works whatever their state. The server is asked to leave out the releases between a held
// key's repeated presses (XKB detectable auto-repeat), so a press of a key still down is a
// repeat and a chord held down counts once.
class X11KeyGrabber final : public KeyGrabber
{
    Q_OBJECT

public:
    // Connects to the display of the environment; every grab is Unavailable without one.
    explicit X11KeyGrabber(QObject *parent = nullptr);
    ~X11KeyGrabber() override;

    GrabResult grab(const KeyChord &chord) override;
    void ungrab(const KeyChord &chord) override;
    quint32 lastPressTime() const override { return m_lastPressTime; }
    // Whether the server agreed to report a held key as one press.
    bool detectsAutoRepeat() const { return m_detectsAutoRepeat; }

private:
    struct Grab
    {
        KeyChord chord;
        xcb_keycode_t keycode;
        quint16 modifiers;
    };

    bool askForDetectableAutoRepeat() const;
    std::optional<quint16> modifierMask(KeyModifiers modifiers) const;
    QList<quint16> lockVariants() const;
    void ungrabKey(xcb_keycode_t keycode, quint16 modifiers);
    // Events may wait in the connection's queue after a round trip, where the socket no
    // longer announces them.
    void readEventsLater();
    void readEvents();
    void pressedKey(const xcb_key_press_event_t &key);

    std::optional<X11Connection> m_x11;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<Grab> m_grabs;
    // Grabbed keys pressed and not yet released: every release reaches this connection.
    QSet<xcb_keycode_t> m_down;
    quint32 m_lastPressTime = 0;
    bool m_detectsAutoRepeat = false;
};
