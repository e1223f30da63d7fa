#pragma once

#include "base/Clock.h"
#include "base/WorkerThread.h"
#include "clips/Clip.h"
#include "store/Database.h"
#include "store/TodaySummary.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class LibraryStore;

// The library at a glance: its newest clips, its counts and the daily summary.
struct LibraryOverview
{
    QList<Clip> recent;
    QHash<QString, int> counts;
    TodaySummary today;
};

// Reads the overview on a thread of its own when it starts and again after every committed
// burst of writes to the clips, and the daily summary alone when asked, so that the thread
// that owns the reader never waits for the library. Results reach the owner's thread in
// the order they were read; a read that fails delivers nothing, so the last one stands.
// Created and used on one thread, which receives the signals.
class OverviewReader : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int recent = 0;
        int today = 0;
    };

    OverviewReader(LibraryStore &store, Limits limits, Clock &clock, QObject *parent = nullptr);
    // Waits for a read in progress to end.
    ~OverviewReader() override;

    // Reads the daily summary again, for a new day.
    void readToday();

signals:
    void overviewRead(const LibraryOverview &overview);
    void todayRead(const TodaySummary &today);

private:
    TodaySummary today() const;
    void readOverview();

    LibraryStore &m_store;
    Limits m_limits;
    Clock &m_clock;
    WorkerThread<> m_thread;
    std::unique_ptr<DatabaseObservation> m_changes;
};
