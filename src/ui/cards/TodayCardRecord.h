#pragma once

#include "clips/Clip.h"
#include "store/TodaySummary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct DisplayContext;

// What the daily card shows, worked out from the day's summary before anything is drawn:
// the date, the count line, the shelf bars and the listed clips.
struct TodayCardRecord
{
    Q_DECLARE_TR_FUNCTIONS(TodayCard)

public:
    static constexpr int barLimit = 5;
    static constexpr qreal minimumBar = 6;
    // A row shows one line; longer titles are cut before they are shaped.
    static constexpr qsizetype titleLimit = 512;

    struct Bar
    {
        Collection shelf;
        QString name;
        int count = 0;
        // Of the widest bar's length: the busiest of the listed shelves is 1.
        qreal fraction = 0;

        friend bool operator==(const Bar &, const Bar &) = default;
    };

    struct Row
    {
        Clip clip;
        // "owner/" of a skills repository.
        QString prefix;
        QString title;
        std::optional<int> stars;
    };

    struct Section
    {
        QString title;
        QList<Row> rows;
    };

    bool compact = false;
    QString heading;
    QString date;
    QString summary;
    QList<Bar> bars;
    QList<Section> sections;

    static TodayCardRecord of(const TodaySummary &today, bool compact, const QDateTime &now,
                              const DisplayContext &context);

    // "12 copied today · 9 filed · 3 sorting"; the sorting part only while some are, and
    // never while the library is held: then nothing sorts until the user signs in.
    static QString summaryLine(const TodaySummary &today, const DisplayContext &context);
    // The first barLimit shelves, scaled to the busiest of them.
    static QList<Bar> barsOf(const QList<TodaySummary::ShelfCount> &shelves);
    // A bar's length in an area of the given width, never shorter than minimumBar.
    static qreal barLength(qreal fraction, qreal area);
    // Every listed row, section after section.
    QList<Row> rows() const;
};
