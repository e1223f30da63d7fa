#pragma once

#include "base/Clock.h"
#include "base/WorkerThread.h"
#include "store/Database.h"

#include <QObject>

#include <chrono>
#include <memory>

class LibraryStore;

// Merges the full-text index a minute after the last change that took words out of it, so
// that the words of erased, purged, deleted and edited clips leave the library file too:
// until a merge they stay in the index's older segments. The merge runs on a thread of its
// own in small steps, each one short transaction of the store's, so that a caller on any
// other thread waits at most one step for the store. Removals made while a merge runs get a
// merge of their own; a failed step is tried again a minute later.
class IndexUpkeep : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::minutes delay{1};

    // The clock's waits are asked for on the upkeep's thread; it must outlive the upkeep.
    IndexUpkeep(LibraryStore &store, Clock &clock, QObject *parent = nullptr);
    // Waits for a step in progress to end.
    ~IndexUpkeep() override;

signals:
    // A merge has ended and the removals it began with are gone from the file.
    void merged();

private:
    // Everything below runs on the upkeep's thread.
    void schedule();
    void startMerge();
    void step(qint64 removals, bool first);

    LibraryStore &m_store;
    Clock &m_clock;
    WorkerThread<> m_thread;
    std::unique_ptr<DatabaseObservation> m_changes;
    std::unique_ptr<Clock::Wait> m_wait;
    qint64 m_waitFor = 0; // the removals counted when the wait was asked for
    bool m_merging = false;
};
