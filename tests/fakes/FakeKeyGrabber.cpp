/*
 * Grabs chords into a list unless marked as taken elsewhere; press() emits only for chords still
 * in that list.
 */
#include "fakes/FakeKeyGrabber.h"

void FakeKeyGrabber::press(const KeyChord &chord)
{
    if (m_grabbed.contains(chord))
        emit pressed(chord);
}

GrabResult FakeKeyGrabber::grab(const KeyChord &chord)
{
    if (m_takenElsewhere.contains(chord))
        return GrabResult::Taken;
    m_grabbed.append(chord);
    return GrabResult::Grabbed;
}

#include "moc_FakeKeyGrabber.cpp"
