#pragma once

#include "platform/X11Connection.h"

#include <QList>
#include <QString>

#include <chrono>

// The user's hands: presses keys through the XTest extension on a connection of its
// own, so the application sees them as it would see real ones.
class XTestKeyboard
{
public:
    XTestKeyboard();
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard &) = delete;
    XTestKeyboard &operator=(const XTestKeyboard &) = delete;

    void press(quint32 keysym);
    void release(quint32 keysym);
    // Presses the keys in order and releases them in reverse.
    void tap(const QList<quint32> &keysyms);
    // The same, the last key held down this long: the server waits before the release, so it
    // repeats the key as it would for a user holding it, and the call returns after the release.
    void hold(const QList<quint32> &keysyms, std::chrono::milliseconds time);
    // Types Latin-1 text key by key, holding Shift where the keyboard needs it; "\n" is Return.
    void type(const QString &text);
    // The modifier and lock state of the keyboard now.
    quint16 modifierState() const;
    const X11Connection &connection() const { return m_x11; }

private:
    void fake(uint8_t type, quint32 keysym, std::chrono::milliseconds delay = {});

    X11Connection m_x11;
};
