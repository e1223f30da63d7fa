/*
 * Stores the held flag and emits changed() only when it flips.
 */
#include "present/HeldLibrary.h"

void HeldLibrary::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    emit changed();
}

#include "moc_HeldLibrary.cpp"
