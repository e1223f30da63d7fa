#include "store/IndexUpkeep.h"

#include "base/Log.h"
#include "store/LibraryStore.h"

IndexUpkeep::IndexUpkeep(LibraryStore &store, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_thread(QStringLiteral("index upkeep"))
{
    // Observed from the worker, so that the waits are asked for, and the steps run, there.
    // The first call comes at once: removals left by an earlier run get their merge too.
    m_changes = m_store.observeIndexRemovals(m_thread.worker(), [this] { schedule(); });
}

IndexUpkeep::~IndexUpkeep()
{
    m_changes.reset();
    m_thread.stop();
    // Only now: a wait that falls due can no longer reach the worker.
    m_wait.reset();
}

void IndexUpkeep::schedule()
{
    if (m_merging)
        return;
    const std::optional<std::optional<qint64>> removals =
        logged("index removals", [this] { return m_store.indexRemovals(); });
    if (removals && !*removals) {
        m_wait.reset();
        return;
    }
    // A new removal starts the minute again, so that a burst costs one merge; a call that
    // finds none leaves the wait as it is. A failed read is tried again after the minute.
    const qint64 counted = removals ? **removals : -1;
    if (m_wait && counted == m_waitFor)
        return;
    m_waitFor = counted;
    m_wait = m_clock.after(delay, [this] { m_thread.post([this] { startMerge(); }); });
}

void IndexUpkeep::startMerge()
{
    m_wait.reset();
    const std::optional<std::optional<qint64>> removals =
        logged("index removals", [this] { return m_store.indexRemovals(); });
    if (!removals || !*removals) {
        schedule();
        return;
    }
    m_merging = true;
    step(**removals, true);
}

void IndexUpkeep::step(qint64 removals, bool first)
{
    const std::optional<bool> more =
        logged("index merge", [&] { return m_store.mergeIndexStep(first); });
    if (more && *more) {
        // Through the event loop, so that stopping the upkeep waits for one step only.
        m_thread.post([this, removals] { step(removals, false); });
        return;
    }
    if (more && logged("index merged", [&] { m_store.indexMerged(removals); }))
        emit merged();
    m_merging = false;
    schedule();
}

#include "moc_IndexUpkeep.cpp"
