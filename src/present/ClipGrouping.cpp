/*
 * Splits a list of clips into titled sections for the library grid, keeping the input order inside
 * each. sections() returns either one flat "Best first" section, or an optional flat "Pinned"
 * section followed by day buckets. bucket() picks each clip's bucket from its creation time, now
 * and the calendar, and items() folds neighbouring unkept agent clips of one client into decks
 * within each bucket.
 */
#include "present/ClipGrouping.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr qint64 weekSeconds = 604'800;
// Fifteen minutes, the widest gap allowed between neighbouring clips of one deck.
constexpr qint64 deckGapMilliseconds = 900'000;

// Only clips that name a client can fold, since a deck is keyed by that client.
bool foldsIntoDeck(const Clip &clip)
{
    return clip.origin == ClipOrigin::Agent && !clip.kept && clip.agentClient;
}

QList<ClipItem> asClipItems(const QList<Clip> &clips)
{
    QList<ClipItem> items;
    for (const Clip &clip : clips)
        items.append(ClipItem(clip));
    return items;
}

} // namespace

QList<ClipSection> ClipGrouping::sections(const QList<Clip> &clips, bool pinnedFirst, bool byValue,
                                          const QDateTime &now, const DisplayCalendar &calendar)
{
    // Sorted by value, the clips stay flat: no pinned section, no buckets and no decks; an empty
    // list gives no section at all.
    if (byValue) {
        if (clips.isEmpty())
            return {};
        return {{QStringLiteral("value"), tr("Best first"), QStringLiteral("star.fill"),
                 asClipItems(clips)}};
    }

    QList<ClipSection> sections;
    QList<Clip> rest = clips;
    const bool anyPinned =
        std::any_of(clips.begin(), clips.end(), [](const Clip &clip) { return clip.pinned; });
    // With no pinned clip there is no Pinned section even when asked for, and rest keeps every
    // clip. Pinned clips are never folded into decks.
    if (pinnedFirst && anyPinned) {
        QList<Clip> pinned;
        rest.clear();
        for (const Clip &clip : clips)
            (clip.pinned ? pinned : rest).append(clip);
        sections.append({QStringLiteral("pinned"), tr("Pinned"), QStringLiteral("pin.fill"),
                         asClipItems(pinned)});
    }

    QList<Bucket> buckets;
    QHash<QString, QList<Clip>> bucketClips;
    // The list records the order in which buckets first appear; the hash only gathers each
    // bucket's clips.
    for (const Clip &clip : rest) {
        const Bucket found = bucket(clip.createdAt, now, calendar);
        if (!bucketClips.contains(found.id))
            buckets.append(found);
        bucketClips[found.id].append(clip);
    }
    for (const Bucket &found : buckets)
        sections.append({found.id, found.title, std::nullopt, items(bucketClips.value(found.id))});
    return sections;
}

QList<ClipItem> ClipGrouping::items(const QList<Clip> &clips)
{
    QList<ClipItem> items;
    for (const Clip &clip : clips) {
        if (!foldsIntoDeck(clip)) {
            items.append(ClipItem(clip));
            continue;
        }
        // Only a deck of the same client directly above can grow, so a plain clip in between
        // breaks the run. Example: the deck's last clip at 10:20 and this clip at 10:08 give
        // 720,000 ms, under the gap, so it joins; at 10:00 they give 1,200,000 ms and a new deck
        // starts.
        const ClipItem::AgentDeck *last = items.isEmpty() ? nullptr : items.last().deck();
        const bool continuesRun =
            last && last->client == *clip.agentClient &&
            clip.createdAt.msecsTo(last->clips.last().createdAt) < deckGapMilliseconds;
        if (continuesRun) {
            // The deck is copied before the last entry is replaced, since last points into that
            // entry.
            ClipItem::AgentDeck grown = *last;
            grown.clips.append(clip);
            items.last() = ClipItem(std::move(grown));
        } else {
            items.append(ClipItem(ClipItem::AgentDeck{*clip.agentClient, {clip}}));
        }
    }
    // Each agent clip first opens a deck so a later neighbour can join it; decks left holding one
    // clip turn back into plain clips here.
    for (ClipItem &item : items) {
        if (const ClipItem::AgentDeck *deck = item.deck(); deck && deck->clips.size() == 1)
            item = ClipItem(deck->clips.first());
    }
    return items;
}

ClipGrouping::Bucket ClipGrouping::bucket(const QDateTime &date, const QDateTime &now,
                                          const DisplayCalendar &calendar)
{
    const QDate day = calendar.dateOf(date);
    const QDate today = calendar.dateOf(now);
    if (day == today)
        return {QStringLiteral("today"), tr("Today")};
    if (day == today.addDays(-1))
        return {QStringLiteral("yesterday"), tr("Yesterday")};
    // Seven days of elapsed time before now, not the calendar week, tested only after today and
    // yesterday.
    if (date.msecsTo(now) < weekSeconds * 1000)
        return {QStringLiteral("week"), tr("Earlier this week")};
    // The month is not zero-padded, so March gives "m-<year>-3"; the title adds the year only
    // outside the current one.
    const QString id = QStringLiteral("m-%1-%2").arg(day.year()).arg(day.month());
    const QString title = calendar.format(date, day.year() == today.year() ? u"MMMM" : u"yMMMM");
    return {id, title};
}
