#include "ui/librarywindow/model/FacetReader.h"

#include "base/Log.h"
#include "store/LibraryStore.h"

#include <QtConcurrent/QtConcurrentRun>

FacetReader::FacetReader(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &FacetReader::finished);
}

FacetReader::~FacetReader()
{
    // The read holds the store only; the result has nowhere to go.
    m_watcher.disconnect();
    m_watcher.waitForFinished();
}

void FacetReader::read(LibraryStore &store)
{
    m_store = &store;
    // Reads in a row would each hold the store's connection in turn, keeping the lists
    // waiting; the read after the running one sees every write before it.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    start();
}

void FacetReader::start()
{
    m_reading = true;
    m_readAgain = false;
    m_watcher.setFuture(QtConcurrent::run([&store =
                                               *m_store]() -> std::optional<SearchModel::Facets> {
        try {
            const LibraryStore::SearchFacets facets = store.searchFacets(SearchModel::facetLimit);
            return SearchModel::Facets{.tags = facets.tags, .sources = facets.sources};
        } catch (const DatabaseError &error) {
            qCWarning(Log::ui, "search facets not read: %s", error.what());
            return std::nullopt;
        }
    }));
}

void FacetReader::finished()
{
    m_reading = false;
    if (m_readAgain) {
        start();
        return;
    }
    const QFuture<std::optional<SearchModel::Facets>> future = m_watcher.future();
    if (future.resultCount() == 0)
        return;
    if (const std::optional<SearchModel::Facets> facets = future.result())
        emit loaded(*facets);
}

#include "moc_FacetReader.cpp"
