/*
 * Answers the store's read-only queries: clip lists, live lists, tallies, search facets and the
 * day's summary. Each one runs inside m_db->read on a connection and leaves the SQL to ClipList,
 * ClipTally, FacetQuery or TodayQuery. Only tags are tallied here, in memory, from the JSON arrays
 * of recent clips.
 */
#include "clips/ExactUtf8.h"
#include "store/ClipList.h"
#include "store/ClipTally.h"
#include "store/FacetQuery.h"
#include "store/LibraryStore.h"
#include "store/TodayQuery.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Tags are counted over the newest clips only: each list is decoded in memory.
constexpr int facetClipLimit = 3000;

// A list holding any non-string value gives no tags at all, so one malformed row adds nothing; a
// document that is not an array yields an empty list.
QStringList decodeTags(const QString &json)
{
    const QJsonDocument document = ExactUtf8::parseJson(json.toUtf8());
    QStringList tags;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return {};
        tags.append(value.toString());
    }
    return tags;
}

QStringList mostUsedTags(Connection &db, int limit)
{
    QHash<QString, int> uses;
    const SqlQuery recent = FacetQuery::recentTags(facetClipLimit);
    // Rows with no tag text are skipped.
    db.forEachRow(recent.sql, recent.arguments, [&uses](const Row &row) {
        const std::optional<QString> json = row.optionalText(QStringLiteral("t"));
        if (!json)
            return;
        for (const QString &tag : decodeTags(*json))
            ++uses[tag];
    });
    QStringList tags = uses.keys();
    // Equal counts fall back to text order: tags "b" and "a" used three times each and "c" used
    // once come out as "a", "b", "c". A limit past the end gives them all.
    std::sort(tags.begin(), tags.end(), [&uses](const QString &a, const QString &b) {
        return uses[a] != uses[b] ? uses[a] > uses[b] : a < b;
    });
    return tags.mid(0, limit);
}

} // namespace

QList<Clip> LibraryStore::fetch(const LibraryFilter &filter)
{
    // The clock is read once, before the read runs.
    return m_db->read([&filter, now = now()](Connection &db) {
        return ClipList::read(db, filter, now, Calendar::current());
    });
}

std::unique_ptr<DatabaseObservation>
LibraryStore::observe(const LibraryFilter &filter, QObject *context,
                      std::function<void(const QList<Clip> &)> onResult,
                      std::function<void(const DatabaseError &)> onError)
{
    // Built again on every delivery: a period in the text moves with the clock.
    std::function<QList<Clip>(Connection &)> fetch = [filter, clock = m_clock](Connection &db) {
        return ClipList::read(db, filter, clock->now(), Calendar::current());
    };
    return m_db->observe({QStringLiteral("clip")}, context, std::move(fetch), std::move(onResult),
                         std::move(onError));
}

QHash<QString, int> LibraryStore::counts()
{
    return m_db->read([](Connection &db) { return ClipTally::counts(db); });
}

LibraryStore::SearchFacets LibraryStore::searchFacets(int limit)
{
    // Both facet lists come from the same read.
    return m_db->read([limit](Connection &db) {
        SearchFacets facets;
        facets.tags = mostUsedTags(db, limit);
        const SqlQuery sources = FacetQuery::sources(limit);
        facets.sources = db.rows(sources.sql, sources.arguments, [](const Row &row) {
            return row.text(QStringLiteral("sourceApp"));
        });
        return facets;
    });
}

TodaySummary LibraryStore::today(const QDateTime &now, const Calendar &calendar, int limit)
{
    const TodayQuery::Statements statements = TodayQuery::statements(now, calendar, limit);
    // The statements are captured by reference, which holds because the read runs synchronously.
    return m_db->read([&statements](Connection &db) { return TodayQuery::read(db, statements); });
}
