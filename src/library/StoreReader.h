#pragma once

#include "base/WorkerThread.h"
#include "clips/Clip.h"
#include "store/Database.h"
#include "store/LibraryFilter.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class LibraryStore;

// Reads the clips of one filter on a thread of its own, now and again after every write to
// the library, so that a slow list query never holds up the thread that owns the reader.
// Only the newest pending read runs; a result reaches rowsRead only while no newer filter
// was set since, so a stale list is never shown. Created and used on one thread, which
// receives the signals.
class StoreReader : public QObject
{
    Q_OBJECT

public:
    // The list query, run on the reader's thread.
    using Fetch = std::function<QList<Clip>(const LibraryFilter &)>;

    explicit StoreReader(LibraryStore &store, QObject *parent = nullptr);
    StoreReader(LibraryStore &store, Fetch fetch, QObject *parent = nullptr);
    // Waits for a read in progress to end.
    ~StoreReader() override;

    const LibraryFilter &filter() const { return m_filter; }
    // Reads the filter's clips at once, also when it equals the current one; results of
    // earlier filters are dropped from now on.
    void setFilter(const LibraryFilter &filter);

signals:
    void rowsRead(const QList<Clip> &rows);
    // The query of the current filter failed; the next write or filter reads again.
    void readFailed(const DatabaseError &error);

private:
    void requestRead();
    void scheduleReread();
    void take(quint64 filterGeneration, const QList<Clip> &rows);
    void fail(quint64 filterGeneration, const DatabaseError &error);

    Fetch m_fetch;
    LibraryFilter m_filter;
    quint64 m_filterGeneration = 0;
    bool m_rereadScheduled = false;
    // Every read asked for; a queued read that a newer one follows is skipped.
    std::shared_ptr<std::atomic<quint64>> m_latestRead;
    WorkerThread<> m_thread;
    std::unique_ptr<DatabaseObservation> m_changes;
};
