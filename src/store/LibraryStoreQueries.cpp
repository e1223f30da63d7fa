#include "store/ClipQuery.h"
#include "store/ClipTable.h"
#include "store/ClipTally.h"
#include "store/LibraryStore.h"
#include "store/StoreDate.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Visible in every summary: not deleted, and not an agent clip the user has not kept.
const QString visible = QStringLiteral("deletedAt IS NULL AND NOT (origin = 'agent' AND kept = 0)");

const QString shelf = QStringLiteral("COALESCE(userCollection, collection)");

// The daily card shows the clips of its lists by title and address: a secret is never one.
const QString notSecret = QStringLiteral("sensitive IS NULL");

constexpr qint64 weekSeconds = 604'800;

// Tags are counted over the newest clips only: each list is decoded in memory.
constexpr int facetClipLimit = 3000;

int countColumn(const Row &row, const char *column)
{
    return int(row.optionalInteger(QLatin1String(column)).value_or(0));
}

QStringList decodeTags(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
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
    db.forEachRow(
        QStringLiteral("SELECT COALESCE(userTags, tags) AS t FROM clip WHERE deletedAt IS NULL "
                       "ORDER BY createdAt DESC LIMIT %1")
            .arg(facetClipLimit),
        {}, [&uses](const Row &row) {
            const std::optional<QString> json = row.optionalText(QStringLiteral("t"));
            if (!json)
                return;
            for (const QString &tag : decodeTags(*json))
                ++uses[tag];
        });
    QStringList tags = uses.keys();
    std::sort(tags.begin(), tags.end(), [&uses](const QString &a, const QString &b) {
        return uses[a] != uses[b] ? uses[a] > uses[b] : a < b;
    });
    return tags.mid(0, limit);
}

void addTodayCounts(Connection &db, const QString &dayStart, TodaySummary &summary)
{
    db.forEachRow(
        QStringLiteral("SELECT COUNT(*) AS captured, SUM(%1 IS NOT NULL) AS filed, "
                       "SUM(tier = 'ephemeral') AS faded, SUM(aiState = 'pending') AS sorting "
                       "FROM clip WHERE %2 AND createdAt >= ?")
            .arg(shelf, visible),
        {dayStart}, [&summary](const Row &row) {
            summary.captured = countColumn(row, "captured");
            summary.filed = countColumn(row, "filed");
            summary.faded = countColumn(row, "faded");
            summary.sorting = countColumn(row, "sorting");
        });
}

// The unary plus keeps the shelf indexes out: walking one costs more than today's rows.
void addTodayShelves(Connection &db, const QString &dayStart, TodaySummary &summary)
{
    db.forEachRow(QStringLiteral("SELECT +%1 AS c, COUNT(*) AS n FROM clip\n"
                                 "WHERE %2 AND createdAt >= ? AND %1 IS NOT NULL\n"
                                 "GROUP BY c ORDER BY n DESC, c")
                      .arg(shelf, visible),
                  {dayStart}, [&summary](const Row &row) {
                      if (const auto known = fromRawText<Collection>(row.text(QStringLiteral("c"))))
                          summary.shelves.append({*known, int(row.integer(QStringLiteral("n")))});
                  });
}

} // namespace

QList<Clip> LibraryStore::fetch(const LibraryFilter &filter)
{
    const SqlQuery query = ClipQuery::build(filter, now(), Calendar::current());
    return m_db->read(
        [&query](Connection &db) { return ClipTable::clips(db, query.sql, query.arguments); });
}

std::unique_ptr<DatabaseObservation>
LibraryStore::observe(const LibraryFilter &filter, QObject *context,
                      std::function<void(const QList<Clip> &)> onResult,
                      std::function<void(const DatabaseError &)> onError)
{
    // Built again on every delivery: a period in the text moves with the clock.
    std::function<QList<Clip>(Connection &)> fetch = [filter, clock = m_clock](Connection &db) {
        const SqlQuery query = ClipQuery::build(filter, clock->now(), Calendar::current());
        return ClipTable::clips(db, query.sql, query.arguments);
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
    return m_db->read([limit](Connection &db) {
        SearchFacets facets;
        facets.tags = mostUsedTags(db, limit);
        facets.sources =
            db.rows(QStringLiteral("SELECT sourceApp FROM clip WHERE deletedAt IS NULL AND "
                                   "sourceApp IS NOT NULL\n"
                                   "GROUP BY sourceApp ORDER BY COUNT(*) DESC LIMIT ?"),
                    {limit}, [](const Row &row) { return row.text(QStringLiteral("sourceApp")); });
        return facets;
    });
}

TodaySummary LibraryStore::today(const QDateTime &now, const Calendar &calendar, int limit)
{
    const QString dayStart = StoreDate::toText(calendar.startOfDay(now));
    const QString weekAgo = StoreDate::toText(now.addSecs(-weekSeconds));
    return m_db->read([&](Connection &db) {
        TodaySummary summary;
        addTodayCounts(db, dayStart, summary);
        addTodayShelves(db, dayStart, summary);
        summary.toRead = ClipTable::clips(
            db,
            QStringLiteral(
                "SELECT * FROM clip WHERE %1 AND %2 AND %3 = 'read' AND readAt IS NULL AND "
                "kind = 'url' ORDER BY readingValue IS NULL, readingValue DESC, createdAt DESC "
                "LIMIT ?")
                .arg(visible, notSecret, shelf),
            {limit});
        summary.newSkills = ClipTable::clips(
            db,
            QStringLiteral(
                "SELECT * FROM clip WHERE %1 AND %2 AND skillRepo IS NOT NULL AND createdAt >= ? "
                "ORDER BY createdAt DESC LIMIT ?")
                .arg(visible, notSecret),
            {weekAgo, limit});
        return summary;
    });
}
