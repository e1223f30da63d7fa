#pragma once

#include "clips/Clip.h"
#include "library/LibraryScope.h"
#include "library/SearchModel.h"
#include "present/ClipSection.h"
#include "present/DisplayCalendar.h"
#include "store/KindFilter.h"
#include "store/LibraryFilter.h"
#include "ui/clipkit/model/DividerTabItems.h"
#include "ui/librarywindow/model/LibraryParts.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <optional>

class FacetReader;
class LibraryModel;
class QSettings;
class SourceName;

// What the library window shows besides the library itself: the scope tab, the selection,
// the clip whose "Copied" shows, the kind filter, the search field's model and the measured
// width, with every value derived from them and the model. It lives as long as one showing
// of the window and drives the model's filter. Creates no widget. Main thread only; a setter
// notifies only when the value changes.
class LibraryViewState : public QObject
{
    Q_OBJECT

public:
    static constexpr int listLimit = 200;
    static constexpr qreal initialWidth = 1200;

    // The panel the grid shows over its centre when nothing is listed.
    struct EmptyState
    {
        QString title;
        QString symbol;
        QString description;
        // Offers "Search All", which switches to All clips.
        bool searchAll = false;

        friend bool operator==(const EmptyState &, const EmptyState &) = default;
    };

    // The model sets the filter; the window reads everything else from the parts.
    LibraryViewState(LibraryModel &model, LibraryParts parts, QSettings &settings,
                     const SourceName &sourceNames, QObject *parent = nullptr);
    ~LibraryViewState() override;

    // Applies the start state (All clips, empty query, no kind) to the model's filter, so tabs,
    // field and grid agree, and loads the search facets.
    void start();

    const LibraryParts &parts() const { return m_parts; }
    SearchModel &search() { return m_search; }

    const LibraryScope &scope() const { return m_scope; }
    // Clears the selection first, then filters by the new scope.
    void setScope(const LibraryScope &scope);
    const std::optional<QUuid> &selected() const { return m_selected; }
    void setSelected(const std::optional<QUuid> &selected);
    // Selects a clip opened from the daily card; it stays the selected clip while the daily
    // summary holds it, even when the list does not.
    void openFromToday(const Clip &clip);
    const std::optional<QUuid> &copiedFlash() const { return m_copiedFlash; }
    void setCopiedFlash(const std::optional<QUuid> &clip);
    const std::optional<KindFilter> &kind() const { return m_kind; }
    // Clears the selection first, then filters by the new kind.
    void setKind(const std::optional<KindFilter> &kind);
    qreal areaWidth() const { return m_areaWidth; }
    void setAreaWidth(qreal width);

    // The model's query holds more than horizontal white space.
    bool searching() const;
    // The listed clip with the selected identifier, else the daily card's clip it was opened
    // from while the summary holds it.
    std::optional<Clip> selectedClip() const;
    bool hasSide() const;
    int gridColumns() const;
    qreal gridWidth() const;
    qreal sideWidth() const;
    DividerTabItems::LibraryItems tabs() const;
    QList<ClipSection> sections(const QDateTime &now, const DisplayCalendar &calendar) const;
    // The grid's keyboard order: the listed clips in section order, decks left out.
    static QList<QUuid> order(const QList<ClipSection> &sections);
    // Moves the selection along the order; false when there is nothing to move to.
    bool move(int step, const QList<ClipSection> &sections);
    QString subtitle() const;
    std::optional<EmptyState> emptyState() const;
    // The free words of the query, which card faces mark.
    QString searchWord() const;

    static LibraryFilter::Scope filterScope(const LibraryScope &scope);

signals:
    void scopeChanged();
    void selectedChanged();
    void copiedFlashChanged();
    void kindChanged();
    void areaWidthChanged();

private:
    void applyFilter(const LibraryFilter::Scope &scope, const std::optional<KindFilter> &kind);
    void loadFacets();

    LibraryModel &m_model;
    LibraryParts m_parts;
    SearchModel m_search;
    FacetReader *m_facets;
    LibraryScope m_scope = LibraryScope::all();
    std::optional<QUuid> m_selected;
    // The selected clip came from the daily card.
    bool m_selectedFromToday = false;
    std::optional<QUuid> m_copiedFlash;
    std::optional<KindFilter> m_kind;
    qreal m_areaWidth = initialWidth;
};
