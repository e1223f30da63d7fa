/*
 * Turns a TodaySummary into the TodayCardRecord that the drawing reads: heading, date, count line,
 * shelf bars and up to two sections of clip rows. A compact record keeps the header and summary,
 * drops the bars and the skills section, and lists one clip to read instead of three. A section
 * with no listable clip is left out, so rows() yields only clips that passed listable().
 */
#include "ui/cards/TodayCardRecord.h"

#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"
#include "present/Vocabulary.h"

#include <algorithm>

namespace {

// How many clips each section may list.
constexpr qsizetype fullReading = 3;
constexpr qsizetype compactReading = 1;
constexpr qsizetype fullSkills = 2;

// A secret never shows on the daily card, whatever list the store put it in.
QList<Clip> listable(const QList<Clip> &clips, qsizetype limit)
{
    QList<Clip> shown;
    for (const Clip &clip : clips) {
        if (shown.size() == limit)
            break;
        if (!clip.sensitive && !clip.deletedAt)
            shown.append(clip);
    }
    return shown;
}

TodayCardRecord::Row rowOf(const Clip &clip, const QDateTime &now, const DisplayContext &context)
{
    const ClipDisplay display(clip, now, context);
    // The title is cut to titleLimit characters, and the stars come straight from the clip's
    // readingValue.
    return {clip, display.titlePrefix.value_or(QString()),
            display.title.left(TodayCardRecord::titleLimit), clip.readingValue};
}

TodayCardRecord::Section sectionOf(const QString &title, const QList<Clip> &clips,
                                   const QDateTime &now, const DisplayContext &context)
{
    TodayCardRecord::Section section{title, {}};
    for (const Clip &clip : clips)
        section.rows.append(rowOf(clip, now, context));
    return section;
}

} // namespace

TodayCardRecord TodayCardRecord::of(const TodaySummary &today, bool compact, const QDateTime &now,
                                    const DisplayContext &context)
{
    TodayCardRecord record;
    record.compact = compact;
    record.heading = tr("Today");
    record.date = context.calendar.format(now, u"EEEEMMMd");
    record.summary = summaryLine(today, context);
    if (!compact)
        record.bars = barsOf(today.shelves);
    const QList<Clip> reading = listable(today.toRead, compact ? compactReading : fullReading);
    if (!reading.isEmpty())
        record.sections.append(sectionOf(tr("Worth reading next"), reading, now, context));
    const QList<Clip> skills = compact ? QList<Clip>() : listable(today.newSkills, fullSkills);
    if (!skills.isEmpty())
        record.sections.append(sectionOf(tr("New skills this week"), skills, now, context));
    return record;
}

QString TodayCardRecord::summaryLine(const TodaySummary &today, const DisplayContext &context)
{
    QStringList parts{tr("%1 copied today").arg(today.captured), tr("%1 filed").arg(today.filed)};
    if (today.sorting >= 1 && !context.libraryHeld())
        parts.append(tr("%1 sorting").arg(today.sorting));
    return parts.join(QStringLiteral(" · "));
}

QList<TodayCardRecord::Bar> TodayCardRecord::barsOf(const QList<TodaySummary::ShelfCount> &shelves)
{
    const QList<TodaySummary::ShelfCount> shown =
        shelves.first(std::min(shelves.size(), qsizetype(barLimit)));
    // scale starts at 1, so all-zero counts divide by 1 instead of 0. Counts 8, 4 and 2 give
    // fractions 1, 0.5 and 0.25; a negative count gives fraction 0.
    int scale = 1;
    for (const TodaySummary::ShelfCount &each : shown)
        scale = std::max(scale, each.count);
    QList<Bar> bars;
    for (const TodaySummary::ShelfCount &each : shown)
        bars.append({each.shelf, shelfName(each.shelf), each.count,
                     std::max(0, each.count) / qreal(scale)});
    return bars;
}

qreal TodayCardRecord::barLength(qreal fraction, qreal area)
{
    // A fraction of 0.02 in an area of 160 gives 3.2, which is raised to minimumBar, 6.
    return std::max(area * fraction, minimumBar);
}

QList<TodayCardRecord::Row> TodayCardRecord::rows() const
{
    // Flattened in the same order that layout() fills Layout::rows, so one index addresses both.
    QList<Row> all;
    for (const Section &section : sections)
        all.append(section.rows);
    return all;
}
