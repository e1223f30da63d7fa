#pragma once

#include "platform/PasteKeyboard.h"

#include <QList>

// Records what would have been done to the other application.
class FakePasteKeyboard final : public PasteKeyboard
{
public:
    struct Typed
    {
        PasteChord chord;
        AppWindow target;

        friend bool operator==(const Typed &, const Typed &) = default;
    };

    bool trusted = true;
    QList<AppWindow> activated;
    QList<Typed> typed;

    bool isTrusted() const override { return trusted; }
    void activate(const AppWindow &window) override { activated.append(window); }
    void typePaste(PasteChord chord, const AppWindow &target) override;
};
