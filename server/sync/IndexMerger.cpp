#include "server/sync/IndexMerger.h"

#include "server/core/ServerLog.h"
#include "store/TextIndex.h"

IndexMerger::IndexMerger(std::shared_ptr<Database> database)
    : m_database(std::move(database))
    , m_thread(QStringLiteral("index merger"))
{
    // The first call comes at once: a merge left by an earlier run goes on.
    m_changes = m_database->observeChanges({QStringLiteral("clip")}, m_thread.worker(), [this] {
        if (!m_merging) {
            m_merging = true;
            step();
        }
    });
}

IndexMerger::~IndexMerger()
{
    m_changes.reset();
    m_thread.stop();
}

bool IndexMerger::mergeStep(Database &database)
{
    // Carries on whatever merge the index has begun; the library's index merges the same way.
    return database.write([](Connection &db) { return TextIndex::mergeStep(db, false); });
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
    m_thread.post([this] { step(); });
}
