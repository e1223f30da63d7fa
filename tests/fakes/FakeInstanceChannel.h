#pragma once

#include "platform/InstanceChannel.h"

#include <QList>

// A channel whose role the test decides; hand-overs are kept, and deliver() plays a later
// launch.
class FakeInstanceChannel final : public InstanceChannel
{
public:
    Role role = Role::First;
    bool reachable = true;
    QList<QStringList> handedOver;

    Role claim() override { return role; }
    bool handOver(const QStringList &arguments) override
    {
        handedOver.append(arguments);
        return reachable;
    }
    void deliver(const QStringList &arguments) { emit received(arguments); }
};
