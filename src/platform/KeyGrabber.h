#pragma once

#include <QFlags>
#include <QObject>

// Modifier keys of a global key chord, by their role.
enum class KeyModifier { Shift = 0x1, Control = 0x2, Alt = 0x4, Super = 0x8 };
Q_DECLARE_FLAGS(KeyModifiers, KeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyModifiers)

// A key with its modifiers, the key named by its X11 key symbol.
struct KeyChord
{
    quint32 keysym = 0;
    KeyModifiers modifiers;

    friend bool operator==(const KeyChord &, const KeyChord &) = default;
};

enum class GrabResult {
    Grabbed,
    Taken,       // another program holds the chord
    UnknownKey,  // the keyboard has no such key
    Unavailable, // no window system to grab from
};

// Takes key chords for this application wherever the focus is.
class KeyGrabber : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual GrabResult grab(const KeyChord &chord) = 0;
    virtual void ungrab(const KeyChord &chord) = 0;
    // The window system's time of the latest press of a grabbed chord, 0 when unknown.
    virtual quint32 lastPressTime() const { return 0; }

signals:
    void pressed(const KeyChord &chord);
};
