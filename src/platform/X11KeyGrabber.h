#pragma once

#include "platform/KeyGrabber.h"
#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QSet>

#include <optional>

// Grabs key chords on the root window. Each chord is grabbed with every combination
// of the Lock and NumLock modifiers too, so it works whatever their state. A chord held
// down counts once.
class X11KeyGrabber final : public KeyGrabber, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11KeyGrabber(const X11Connection &connection, QObject *parent = nullptr);
    ~X11KeyGrabber() override;

    GrabResult grab(const KeyChord &chord) override;
    void ungrab(const KeyChord &chord) override;
    quint32 lastPressTime() const override { return m_lastPressTime; }

private:
    struct Grab
    {
        KeyChord chord;
        xcb_keycode_t keycode;
        quint16 modifiers;
    };

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    std::optional<quint16> modifierMask(KeyModifiers modifiers) const;
    QList<quint16> lockVariants() const;
    void ungrabKey(xcb_keycode_t keycode, quint16 modifiers);

    X11Connection m_x11;
    QList<Grab> m_grabs;
    // Grabbed keys pressed and not yet released: a held key repeats its presses (the
    // keyboard's detectable auto-repeat leaves out the releases between them).
    QSet<xcb_keycode_t> m_held;
    quint32 m_lastPressTime = 0;
};
