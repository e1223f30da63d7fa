#include "server/sync/IndexMerger.h"

#include "server/core/ServerLog.h"

namespace {

// Leaf pages one step writes at most: a few milliseconds, even where a page holds one very
// long word.
constexpr int mergeStepPages = 16;

} // namespace

IndexMerger::IndexMerger(std::shared_ptr<Database> database)
    : m_database(std::move(database))
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("index merger"));
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    // The first call comes at once: a merge left by an earlier run goes on.
    m_changes = m_database->observeChanges({QStringLiteral("clip")}, m_worker, [this] {
        if (!m_merging) {
            m_merging = true;
            step();
        }
    });
}

IndexMerger::~IndexMerger()
{
    m_changes.reset();
    m_thread.quit();
    m_thread.wait();
}

bool IndexMerger::mergeStep(Database &database)
{
    return database.write([](Connection &db) {
        // A step that did any work changes more than the one row it was asked through.
        const qint64 before = db.totalChanges();
        db.execute(QStringLiteral("INSERT INTO clip_fts(clip_fts, rank) VALUES ('merge', ?)"),
                   {mergeStepPages});
        return db.totalChanges() - before > 1;
    });
}

void IndexMerger::step()
{
    bool more = false;
    try {
        more = mergeStep(*m_database);
    } catch (const DatabaseError &failure) {
        qCCritical(serverLog, "merging the text index failed: %s", failure.what());
    }
    if (!more) {
        m_merging = false;
        return;
    }
    // Through the event loop, so that stopping waits for one step only.
    QMetaObject::invokeMethod(
        m_worker, [this] { step(); }, Qt::QueuedConnection);
}
