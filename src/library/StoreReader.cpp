#include "library/StoreReader.h"

#include "store/LibraryStore.h"

StoreReader::StoreReader(LibraryStore &store, QObject *parent)
    : StoreReader(
          store, [&store](const LibraryFilter &filter) { return store.fetch(filter); }, parent)
{}

StoreReader::StoreReader(LibraryStore &store, Fetch fetch, QObject *parent)
    : QObject(parent)
    , m_fetch(std::move(fetch))
    , m_latestRead(std::make_shared<std::atomic<quint64>>(0))
    , m_thread(QStringLiteral("store reader"))
{
    // Its first delivery may carry writes made after it started, so it reads too. Nothing is
    // read on this thread: the reads run on the worker.
    m_changes = store.observeChanges(this, [this] { scheduleReread(); });
}

StoreReader::~StoreReader()
{
    m_changes.reset();
    m_thread.stop();
}

void StoreReader::setFilter(const LibraryFilter &filter)
{
    m_filter = filter;
    ++m_filterGeneration;
    requestRead();
}

void StoreReader::scheduleReread()
{
    // Deliveries already queued behind this one are absorbed by the one read.
    if (std::exchange(m_rereadScheduled, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rereadScheduled = false;
            requestRead();
        },
        Qt::QueuedConnection);
}

void StoreReader::requestRead()
{
    const quint64 ticket = ++*m_latestRead;
    m_thread.post([this, ticket, latest = m_latestRead, fetch = m_fetch, filter = m_filter,
                   generation = m_filterGeneration] {
        if (*latest != ticket)
            return;
        // The owner waits for this thread before it goes, so it is still here.
        try {
            const QList<Clip> rows = fetch(filter);
            QMetaObject::invokeMethod(this, [this, generation, rows] { take(generation, rows); });
        } catch (const DatabaseError &error) {
            QMetaObject::invokeMethod(this, [this, generation, error] { fail(generation, error); });
        }
    });
}

void StoreReader::take(quint64 filterGeneration, const QList<Clip> &rows)
{
    if (filterGeneration == m_filterGeneration)
        emit rowsRead(rows);
}

void StoreReader::fail(quint64 filterGeneration, const DatabaseError &error)
{
    if (filterGeneration == m_filterGeneration)
        emit readFailed(error);
}

#include "moc_StoreReader.cpp"
