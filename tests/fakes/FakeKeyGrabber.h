#pragma once

#include "platform/KeyGrabber.h"

#include <QList>

// Grabs chords in memory; a test presses them.
class FakeKeyGrabber final : public KeyGrabber
{
    Q_OBJECT

public:
    using KeyGrabber::KeyGrabber;

    // Another program holds this chord.
    void takeElsewhere(const KeyChord &chord) { m_takenElsewhere.append(chord); }
    // The user presses the chord; only a grabbed one reaches the application.
    void press(const KeyChord &chord);

    const QList<KeyChord> &grabbed() const { return m_grabbed; }

    GrabResult grab(const KeyChord &chord) override;
    void ungrab(const KeyChord &chord) override { m_grabbed.removeAll(chord); }

private:
    QList<KeyChord> m_grabbed;
    QList<KeyChord> m_takenElsewhere;
};
