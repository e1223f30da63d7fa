#pragma once

#include "platform/ApplicationChooser.h"

// Hands back the desktop file the test names, or nothing for a cancelled choice.
class FakeApplicationChooser final : public ApplicationChooser
{
public:
    void choose(Picked picked) override
    {
        ++shown;
        if (!pick.isEmpty())
            picked(pick);
    }

    QString pick;
    int shown = 0;
};
