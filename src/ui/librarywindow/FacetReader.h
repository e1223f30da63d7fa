#pragma once

#include "library/SearchModel.h"

#include <QFutureWatcher>
#include <QObject>

#include <optional>

class LibraryStore;

// Reads the search facets off the main thread. Only the newest read delivers; a read that
// fails is logged and delivers nothing, so the facets already shown stay.
class FacetReader : public QObject
{
    Q_OBJECT

public:
    explicit FacetReader(QObject *parent = nullptr);
    ~FacetReader() override;

    // The store outlives the reader.
    void read(LibraryStore &store);

signals:
    void loaded(const SearchModel::Facets &facets);

private:
    QFutureWatcher<std::optional<SearchModel::Facets>> m_watcher;
};
