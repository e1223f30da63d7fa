#pragma once

#include <QList>
#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

// Signals that ask the process to stop, as a call on the event loop: they are blocked in
// every thread and read from a signal descriptor, so that stopping runs as ordinary code.
// Programs started through QProcess get them unblocked again.
class StopSignals : public QObject
{
public:
    using Stop = std::function<void(int signal)>;

    // Call first in main, before any thread starts: threads inherit the blocked mask.
    static void block(const QList<int> &numbers);

    // `stop` runs once, on the first of the signals, which block() has blocked.
    StopSignals(const QList<int> &numbers, Stop stop, QObject *parent = nullptr);
    ~StopSignals() override;

    // False when the signals cannot be read: they are unblocked again, and end the process
    // at once as they would have.
    bool isWatching() const { return m_notifier != nullptr; }

private:
    void received();

    int m_descriptor;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Stop m_stop;
};
