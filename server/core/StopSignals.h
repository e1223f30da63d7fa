#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

// SIGTERM and SIGINT as a call on the event loop: the signals are blocked in every thread
// and read from a signal descriptor, so that stopping runs as ordinary code.
class StopSignals : public QObject
{
public:
    // Call first in main, before any thread starts: threads inherit the blocked mask.
    static void block();

    // `stop` runs once, on the first of the signals.
    explicit StopSignals(std::function<void()> stop, QObject *parent = nullptr);
    ~StopSignals() override;

private:
    void received();

    int m_descriptor;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_stop;
};
