#pragma once

#include "capture/HotKeyCombo.h"
#include "platform/KeyGrabber.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <optional>

// One system-wide shortcut whose presses run an action on the main thread.
class HotKey
{
public:
    using Combo = HotKeyCombo;

    // Registers at once; isRegistered() tells whether the keyboard was given to us.
    HotKey(const Combo &combo, std::function<void()> action, KeyGrabber &grabber);
    // Unregisters.
    ~HotKey();
    HotKey(const HotKey &) = delete;
    HotKey &operator=(const HotKey &) = delete;

    bool isRegistered() const { return m_registered; }
    // What the keyboard said to the registration.
    GrabResult registration() const { return m_result; }
    // Identifiers count up from 1 for the life of the process and are never reused.
    quint32 id() const { return m_id; }

    // After this a press does nothing. Idempotent.
    void unregister();

private:
    void onPressed(const KeyChord &chord) const;

    quint32 m_id;
    std::function<void()> m_action;
    QPointer<KeyGrabber> m_grabber;
    std::optional<KeyChord> m_chord;
    GrabResult m_result = GrabResult::UnknownKey;
    bool m_registered = false;
    QMetaObject::Connection m_connection;
};
