#pragma once

#include "library/SearchModel.h"

#include <QFutureWatcher>
#include <QObject>

#include <optional>

class LibraryStore;

// Reads the search facets off the main thread, one read at a time: reads asked for while one
// runs are served by a single read after it, and only that newest read delivers. A read that
// fails is logged and delivers nothing, so the facets already shown stay.
class FacetReader : public QObject
{
    Q_OBJECT

public:
    explicit FacetReader(QObject *parent = nullptr);
    // Waits for the read in progress.
    ~FacetReader() override;

    // The store outlives the reader.
    void read(LibraryStore &store);

signals:
    void loaded(const SearchModel::Facets &facets);

private:
    void start();
    void finished();

    LibraryStore *m_store = nullptr;
    bool m_reading = false;
    bool m_readAgain = false;
    QFutureWatcher<std::optional<SearchModel::Facets>> m_watcher;
};
