#pragma once

#include "base/WorkerThread.h"
#include "store/Database.h"

#include <QObject>

#include <atomic>
#include <memory>

// Merges the clips' full-text index between writes. The index merges nothing while it is
// written (the schema turns that off): a merge begun inside a write made every other write
// wait for it, for hundreds of milliseconds under large pushes. Instead, after writes to the
// clips, this merges in small steps on a thread of its own, each step a short write of its
// own, until the index needs no more; other writes wait at most one step. The index is
// complete all along: merging only gathers its segments, so that searches stay fast.
class IndexMerger
{
public:
    explicit IndexMerger(std::shared_ptr<Database> database);
    // Waits for a step in progress to end.
    ~IndexMerger();

    // Merges one step; false when the index needed none.
    static bool mergeStep(Database &database);

private:
    // Everything below runs on the merger's thread.
    void step();

    std::shared_ptr<Database> m_database;
    WorkerThread<> m_thread;
    std::unique_ptr<DatabaseObservation> m_changes;
    bool m_merging = false;
};
