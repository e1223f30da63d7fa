#pragma once

#include <QObject>
#include <QStringList>

// One running copy per user and library: the first launch holds the channel and hears
// every later launch; a later launch hands its arguments (switches and addresses) over and
// leaves.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        First,       // we hold the library; later launches will be heard
        Other,       // another running copy holds it
        Unavailable, // neither could be settled (no runtime folder, no socket)
    };

    using QObject::QObject;

    // Settles the role once. The first copy starts listening before it returns.
    virtual Role claim() = 0;
    // From another copy: delivers the arguments (possibly none) to the first. False when
    // the first could not be reached in time.
    virtual bool handOver(const QStringList &arguments) = 0;

signals:
    // In the first copy: a later launch was given these arguments.
    void received(const QStringList &arguments);
};
