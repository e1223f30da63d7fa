/*
 * Bridges the quick panel model's runner callback to a store reader. run() keeps the newest
 * callback and hands the filter to the reader, whose signals then pass rows, or nullopt on
 * failure, to that callback.
 */
#include "ui/quickpanel/model/StoreListRunner.h"

#include "base/Log.h"

StoreListRunner::StoreListRunner(LibraryStore &store, QObject *parent)
    : QObject(parent)
    , m_reader(store)
{
    connect(&m_reader, &StoreReader::rowsRead, this, [this](const QList<Clip> &rows) {
        if (m_done)
            m_done(rows);
    });
    connect(&m_reader, &StoreReader::readFailed, this, [this](const DatabaseError &error) {
        qCWarning(Log::ui, "quick panel list failed: %s", error.what());
        if (m_done)
            m_done(std::nullopt);
    });
}

void StoreListRunner::run(const LibraryFilter &filter, QuickPanelModel::Done done)
{
    // The callback is stored before the filter changes, so any result the new filter yields finds
    // the newest callback.
    m_done = std::move(done);
    m_reader.setFilter(filter);
}

QuickPanelModel::Runner StoreListRunner::runner()
{
    // The lambda captures this, so it must not outlive this runner.
    return [this](const LibraryFilter &filter, QuickPanelModel::Done done) {
        run(filter, std::move(done));
    };
}

#include "moc_StoreListRunner.cpp"
