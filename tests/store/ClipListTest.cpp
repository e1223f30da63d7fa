/*
 * Checks ClipList::read against the whole query from ClipQuery::build: across scopes, queries,
 * sorts and limits, the list read with any window must give the same clip ids in the same order. A
 * library built from a fixed seed makes every run see the same rows. A count of cases that the
 * windowed newest query could answer alone shows that the windowed route was actually used.
 */
#include "store/ClipList.h"

#include "StoreFixture.h"
#include "store/ClipQuery.h"
#include "store/ClipTable.h"
#include "store/LibraryMigrations.h"

#include <random>

using namespace Qt::StringLiterals;

namespace {

// A library of 400 clips in which many share a creation time, some are pinned, shelved,
// deleted or unkept agent drafts, and a few match a word only by their summary or only with
// its accent removed, which the full-text index finds and a plain text match does not.
class ClipListTest : public testing::Test
{
protected:
    // Properties come from remainders of the index so they overlap in many ways: index 0 is
    // pinned, shelved, deleted, an agent draft, with summary and title, code, AI done and reading
    // value 0, while index 37 is only pinned.
    ClipListTest()
    {
        database->migrate(libraryMigrations());
        const QStringList words{u"river"_s, u"bridge"_s, u"design"_s, u"deploy"_s, u"garden"_s};
        // Seed 11 gives the same texts on every run and platform, since mt19937's sequence is
        // fixed by the standard.
        std::mt19937 random(11);
        const QDateTime start(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);
        database->write([&](Connection &db) {
            for (int index = 0; index < 400; ++index) {
                QStringList text;
                // One to three words per clip, drawn with repetition.
                for (int count = 1 + int(random() % 3); count > 0; --count)
                    text.append(words[random() % words.size()]);
                // Runs of clips copied in the same second.
                Clip clip = StoreTest::textClip(text.join(u' '), start.addSecs(index / 4));
                if (index % 37 == 0)
                    clip.pinned = true;
                // Only multiples of 3 are shelved: 3 goes to Collection(3), 6 to 2, 9 to 1 and 12
                // to 0.
                if (index % 3 == 0)
                    clip.collection = Collection(index % 4);
                if (index % 29 == 0)
                    clip.deletedAt = clip.createdAt;
                if (index % 31 == 0)
                    clip.origin = ClipOrigin::Agent;
                if (index % 41 == 0)
                    clip.summary = u"harbour notes"_s;
                if (index % 43 == 0)
                    clip.title = u"Désign review"_s;
                if (index % 5 == 0)
                    clip.kind = ClipKind::Code;
                if (index % 2 == 0)
                    clip.aiState = AIState::Done;
                // Reading values 0, 1 or 2 leave many ties for the Value sort as well.
                if (index % 7 == 0)
                    clip.readingValue = index % 3;
                ClipTable::insert(db, ClipRecord{clip, false, std::nullopt});
            }
        });
    }

    QList<QUuid> ids(const QList<Clip> &clips)
    {
        QList<QUuid> found;
        for (const Clip &clip : clips)
            found.append(clip.id);
        return found;
    }

    QList<QUuid> whole(const LibraryFilter &filter)
    {
        // The reference answer: the full query run in one go, without a window.
        const SqlQuery query = ClipQuery::build(filter, now, {});
        return database->read([&query, this](Connection &db) {
            return ids(ClipTable::clips(db, query.sql, query.arguments));
        });
    }

    QList<QUuid> listed(const LibraryFilter &filter, int window)
    {
        return database->read(
            [&](Connection &db) { return ids(ClipList::read(db, filter, now, {}, window)); });
    }

    const QDateTime now{QDate(2026, 3, 1), QTime(12, 0), Qt::UTC};
    std::shared_ptr<Database> database = Database::openInMemory();
};

TEST_F(ClipListTest, ListsTheRowsOfTheWholeSearchWhateverTheWindow)
{
    using Scope = LibraryFilter::Scope;
    const QList<Scope> scopes{Scope::timeline(), Scope::recent(), Scope::pinned(),
                              Scope::collection(Collection(1)), Scope::unsorted()};
    const QStringList queries{u"de"_s,
                              u"river"_s,
                              u"river bridge"_s,
                              u"harbour"_s,
                              u"design"_s,
                              u"kind:code"_s,
                              u"garden kind:code"_s,
                              u"nothing"_s,
                              u"shelf:ideas de"_s};
    // Counts the combinations in which the newest-rows query built for the window already returned
    // at least limit rows.
    int answeredByWindow = 0;
    for (const Scope &scope : scopes) {
        for (const QString &query : queries) {
            for (const LibraryFilter::Sort sort :
                 {LibraryFilter::Sort::Newest, LibraryFilter::Sort::Value}) {
                for (const int limit : {7, 30}) {
                    const LibraryFilter filter{
                        .scope = scope, .query = query, .limit = limit, .sort = sort};
                    const QList<QUuid> expected = whole(filter);
                    // Windows of 8, 40 and 1000 sit just above, above, and far above the limits of
                    // 7 and 30, the last beyond all 400 rows.
                    for (const int window : {8, 40, 1000}) {
                        EXPECT_EQ(listed(filter, window), expected)
                            << query.toStdString() << " limit " << limit << " window " << window
                            << " scope " << int(scope.kind()) << " sort " << int(sort);
                        // buildNewest may give no query for a filter, and such cases are not
                        // counted.
                        const auto newest = ClipQuery::buildNewest(filter, now, {}, window);
                        if (newest && database->read([&](Connection &db) {
                                return ClipTable::clips(db, newest->sql, newest->arguments)
                                           .size() >= limit;
                            }))
                            ++answeredByWindow;
                    }
                }
            }
        }
    }
    // The newest rows answered a good share of them alone, so both ways were compared.
    EXPECT_GT(answeredByWindow, 30);
}

} // namespace
