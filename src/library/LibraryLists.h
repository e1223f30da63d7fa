#pragma once

#include "base/Clock.h"
#include "clips/Clip.h"
#include "library/OverviewReader.h"
#include "library/StoreReader.h"
#include "store/Database.h"
#include "store/LibraryFilter.h"
#include "store/TodaySummary.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class LibraryStore;
class QSettings;

// What the screens list: the clips of the current filter; the newest clips; and the counts
// and daily summary, read again only after writes to the clips and when the day changes,
// never for a change of filter. Every read runs off this thread. Main thread only.
class LibraryLists : public QObject
{
    Q_OBJECT

public:
    static constexpr int recentLimit = 8;
    static constexpr int todayLimit = 5;
    static inline const QString readSortKey = QStringLiteral("read.sort");

    LibraryLists(LibraryStore &store, QSettings *settings, Clock &clock, QObject *parent = nullptr);
    ~LibraryLists() override;

    const LibraryFilter &filter() const { return m_filter; }
    const QList<Clip> &clips() const { return m_clips; }
    const QHash<QString, int> &counts() const { return m_counts; }
    const std::optional<TodaySummary> &today() const { return m_today; }
    const QList<Clip> &recent() const { return m_recent; }
    // Why the last list query of the current filter failed, until one succeeds.
    const std::optional<QString> &listError() const { return m_listError; }
    LibraryFilter::Sort readSort() const { return m_readSort; }
    StoreReader &reader() { return m_reader; }

    // Reads the list of the current filter again; only its results reach clips.
    void refresh();
    // The caller's sort is replaced: the reading shelf takes readSort, every other scope
    // the newest first.
    void setFilter(LibraryFilter filter);
    // Stores the choice and re-sorts the reading shelf at once.
    void setReadSort(LibraryFilter::Sort sort);

signals:
    void filterChanged();
    void clipsChanged();
    void countsChanged();
    void todayChanged();
    void recentChanged();
    void listErrorChanged();
    void readSortChanged();

private:
    void takeRows(const QList<Clip> &rows);
    void takeFailure(const DatabaseError &error);
    void takeOverview(const LibraryOverview &overview);
    void waitForNextDay();

    void setClips(const QList<Clip> &clips);
    void setCounts(const QHash<QString, int> &counts);
    void setToday(const std::optional<TodaySummary> &today);
    void setRecent(const QList<Clip> &recent);
    void setListError(const std::optional<QString> &error);

    LibraryStore &m_store;
    QSettings *m_settings;
    Clock &m_clock;
    StoreReader m_reader;
    OverviewReader m_overview;

    LibraryFilter m_filter;
    LibraryFilter::Sort m_readSort;
    QList<Clip> m_clips;
    QHash<QString, int> m_counts;
    std::optional<TodaySummary> m_today;
    QList<Clip> m_recent;
    std::optional<QString> m_listError;
    bool m_failureLogged = false;
    std::unique_ptr<Clock::Wait> m_nextDay;
};
