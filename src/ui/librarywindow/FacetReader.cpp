#include "ui/librarywindow/FacetReader.h"

#include "clips/Log.h"
#include "store/LibraryStore.h"

#include <QtConcurrent/QtConcurrentRun>

FacetReader::FacetReader(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<std::optional<SearchModel::Facets>> future = m_watcher.future();
        if (future.isCanceled() || future.resultCount() == 0)
            return;
        if (const std::optional<SearchModel::Facets> facets = future.result())
            emit loaded(*facets);
    });
}

FacetReader::~FacetReader()
{
    // The read holds the store only; the result has nowhere to go.
    m_watcher.disconnect();
    m_watcher.waitForFinished();
}

void FacetReader::read(LibraryStore &store)
{
    // A watcher set to a new future no longer reports the old one: the newest read wins.
    m_watcher.setFuture(QtConcurrent::run([&store]() -> std::optional<SearchModel::Facets> {
        try {
            const LibraryStore::SearchFacets facets = store.searchFacets(SearchModel::facetLimit);
            return SearchModel::Facets{.tags = facets.tags, .sources = facets.sources};
        } catch (const DatabaseError &error) {
            qCWarning(Log::ui, "search facets not read: %s", error.what());
            return std::nullopt;
        }
    }));
}
