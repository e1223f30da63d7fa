#pragma once

#include "platform/PasteKeyboard.h"

#include <QList>

// Records the keystrokes that would have been typed.
class FakePasteKeyboard final : public PasteKeyboard
{
public:
    bool trusted = true;
    QList<PasteChord> typed;

    bool isTrusted() const override { return trusted; }
    void typePaste(PasteChord chord) override { typed.append(chord); }
};
