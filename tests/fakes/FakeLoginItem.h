#pragma once

#include "platform/LoginItem.h"

#include <QList>

// A login item that keeps its state, or refuses every registration.
class FakeLoginItem final : public LoginItem
{
public:
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on) override
    {
        requests.append(on);
        if (!on || !refuses)
            enabled = on;
    }

    bool enabled = false;
    bool refuses = false;
    QList<bool> requests;
};
