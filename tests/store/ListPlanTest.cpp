#include "store/ClipQuery.h"
#include "store/FacetQuery.h"
#include "store/LibraryMigrations.h"
#include "store/TodayQuery.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// How SQLite means to run each list statement, one line per step of its plan.
class ListPlan : public testing::Test
{
protected:
    QStringList planOf(const LibraryFilter &filter)
    {
        return planOf(ClipQuery::build(filter, QDateTime::currentDateTimeUtc(), {}));
    }

    QStringList planOf(const SqlQuery &query)
    {
        return database->read([&query](Connection &db) {
            return db.rows(u"EXPLAIN QUERY PLAN "_s + query.sql, query.arguments,
                           [](const Row &row) { return row.text(u"detail"_s); });
        });
    }

    static LibraryFilter listOf(LibraryFilter::Scope scope,
                                LibraryFilter::Sort sort = LibraryFilter::Sort::Newest,
                                const QString &query = {})
    {
        return LibraryFilter{.scope = std::move(scope), .query = query, .sort = sort};
    }

    std::shared_ptr<Database> database = [] {
        auto opened = Database::openInMemory();
        opened->migrate(libraryMigrations());
        return opened;
    }();
};

// A whole-table scan or a sort of every row the conditions leave.
bool readsEveryRow(const QString &step)
{
    return step == u"SCAN clip"_s || step.contains(u"USE TEMP B-TREE FOR ORDER BY"_s);
}

TEST_F(ListPlan, ObservedListsReadTheirOrderFromAnIndex)
{
    using Scope = LibraryFilter::Scope;
    QList<LibraryFilter> lists{listOf(Scope::timeline()), listOf(Scope::recent()),
                               listOf(Scope::pinned())};
    for (Collection shelf : allCollections()) {
        lists.append(listOf(Scope::collection(shelf)));
        lists.append(listOf(Scope::collection(shelf), LibraryFilter::Sort::Value));
    }
    lists.append(listOf(Scope::timeline(), LibraryFilter::Sort::Newest, u"shelf:ideas"_s));
    for (const LibraryFilter &list : lists) {
        const QStringList plan = planOf(list);
        EXPECT_FALSE(std::any_of(plan.cbegin(), plan.cend(), readsEveryRow))
            << plan.join(u" | "_s).toStdString() << " for "
            << ClipQuery::build(list, {}, {}).sql.toStdString();
    }
}

TEST_F(ListPlan, UnsortedSearchesTheShelfIndexForClipsOnNoShelf)
{
    EXPECT_EQ(planOf(listOf(LibraryFilter::Scope::unsorted())),
              QStringList{u"SEARCH clip USING INDEX clip_shelf_order (<expr>=?)"_s});
}

// Few rows may meet these conditions; walking an order index would then look up every row
// at random, so they read the table once and sort what they keep.
TEST_F(ListPlan, NarrowListsAndSearchesStayOffTheOrderIndexes)
{
    using Scope = LibraryFilter::Scope;
    const QList<LibraryFilter> narrow{
        listOf(Scope::agents()),
        listOf(Scope::keepers()),
        listOf(Scope::tag(u"ml"_s)),
        listOf(Scope::timeline(), LibraryFilter::Sort::Newest, u"river"_s),
        listOf(Scope::timeline(), LibraryFilter::Sort::Newest, u"tag:ml"_s),
        listOf(Scope::timeline(), LibraryFilter::Sort::Newest, u"from:firefox"_s),
        listOf(Scope::timeline(), LibraryFilter::Sort::Newest, u"type:code"_s),
        listOf(Scope::recent(), LibraryFilter::Sort::Value, u"---"_s),
    };
    for (const LibraryFilter &list : narrow) {
        const QString plan = planOf(list).join(u" | "_s);
        EXPECT_FALSE(plan.contains(u"clip_list_order"_s) || plan.contains(u"clip_shelf_value"_s))
            << plan.toStdString() << " for " << list.query.toStdString();
    }
}

// A search first walks the order index of its scope and stops after the newest rows; where
// no index serves the scope, or the list walks the index anyway, there is no such step.
TEST_F(ListPlan, SearchesWalkTheNewestRowsOfTheirScopeFirst)
{
    using Scope = LibraryFilter::Scope;
    const QList<std::pair<LibraryFilter, QString>> walks{
        {listOf(Scope::timeline(), LibraryFilter::Sort::Newest, u"de"_s), u"clip_list_order"_s},
        {listOf(Scope::recent(), LibraryFilter::Sort::Newest, u"de"_s), u"clip_list_order"_s},
        {listOf(Scope::pinned(), LibraryFilter::Sort::Newest, u"river bridge"_s),
         u"clip_list_order"_s},
        {listOf(Scope::collection(Collection::Ideas), LibraryFilter::Sort::Newest, u"de"_s),
         u"clip_shelf_order"_s},
        {listOf(Scope::collection(Collection::Read), LibraryFilter::Sort::Value, u"kind:code"_s),
         u"clip_shelf_value"_s},
        {listOf(Scope::recent(), LibraryFilter::Sort::Newest, u"from:firefox"_s),
         u"clip_list_order"_s},
    };
    for (const auto &[filter, index] : walks) {
        const auto newest = ClipQuery::buildNewest(filter, {}, {}, 1000);
        ASSERT_TRUE(newest) << filter.query.toStdString();
        const QString plan = planOf(*newest).join(u" | "_s);
        EXPECT_TRUE(plan.contains(u"USING INDEX "_s + index)) << plan.toStdString();
        EXPECT_FALSE(plan.contains(u"TEMP B-TREE"_s)) << plan.toStdString();
    }
    const QList<LibraryFilter> none{
        listOf(Scope::timeline()),
        listOf(Scope::timeline(), LibraryFilter::Sort::Newest, u"shelf:ideas"_s),
        listOf(Scope::tag(u"ml"_s), LibraryFilter::Sort::Newest, u"de"_s),
        listOf(Scope::keepers(), LibraryFilter::Sort::Newest, u"de"_s),
        listOf(Scope::timeline(), LibraryFilter::Sort::Value, u"de"_s),
    };
    for (const LibraryFilter &filter : none)
        EXPECT_FALSE(ClipQuery::buildNewest(filter, {}, {}, 1000)) << filter.query.toStdString();
}

// The daily summary is read again after every write to the clips: each statement reads
// only today's rows, or walks an index of the few clips its list can show.
TEST_F(ListPlan, DailySummaryReadsOnlyTheRowsItShowsOrCounts)
{
    const TodayQuery::Statements today =
        TodayQuery::statements(QDateTime::currentDateTimeUtc(), {}, 5);
    const QList<std::pair<SqlQuery, QString>> statements{
        {today.counts, u"clip_createdAt"_s},
        {today.shelves, u"clip_createdAt"_s},
        {today.toRead, u"clip_unread_order"_s},
        {today.newSkills, u"clip_skill_order"_s},
    };
    for (const auto &[statement, index] : statements) {
        const QStringList plan = planOf(statement);
        const QString search = plan.value(0);
        EXPECT_TRUE(search.startsWith(u"SEARCH clip USING INDEX "_s + index + u' '))
            << plan.join(u" | "_s).toStdString() << " for " << statement.sql.toStdString();
        // The shelves are grouped and ranked after the search: a few rows, one per shelf.
        if (statement.sql != today.shelves.sql) {
            EXPECT_FALSE(std::any_of(plan.cbegin(), plan.cend(), readsEveryRow))
                << plan.join(u" | "_s).toStdString();
        }
    }
}

// The facets are read again after every write while the library window is open, holding the
// one connection: the tags walk the newest clips only and the sources count from their own
// index, neither reading the whole table.
TEST_F(ListPlan, FacetsNeverReadTheWholeTable)
{
    const QStringList tags = planOf(FacetQuery::recentTags(3000));
    EXPECT_EQ(tags, QStringList{u"SCAN clip USING INDEX clip_createdAt"_s})
        << tags.join(u" | "_s).toStdString();
    const QStringList sources = planOf(FacetQuery::sources(60));
    EXPECT_TRUE(
        sources.value(0).startsWith(u"SEARCH clip USING COVERING INDEX clip_source_facet "_s))
        << sources.join(u" | "_s).toStdString();
}

} // namespace
