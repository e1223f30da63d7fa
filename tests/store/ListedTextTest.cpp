#include "StoreFixture.h"
#include "store/LibraryFilter.h"

#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using ListedText = StoreTest;

TEST_F(ListedText, AListCarriesTheBeginningOfALongTextWithItsCountsAndTheWholeIsReadByIdentifier)
{
    struct Case
    {
        const char *name;
        QString text;
        qsizetype carried;          // UTF-16 units the list carries
        std::optional<TextCut> cut; // counted over the whole text
    };
    const QList<Case> cases{
        {"short", u"two\nlines"_s, 9, std::nullopt},
        {"long", u"a line of copied output\n"_s.repeated(2000), TextCut::carried,
         TextCut{.lines = 2001, .filledLines = 2000}},
        {"more bytes than units, all carried", u"語"_s.repeated(16000), 16000, std::nullopt},
        {"a pair of surrogates across the bound", u"a"_s + u"😀"_s.repeated(10000),
         TextCut::carried - 1, TextCut{.lines = 1, .filledLines = 1}},
    };
    for (const Case &c : cases) {
        const Clip stored = store->ingest(textClip(c.text));
        clock.advance(std::chrono::seconds(1));
        const QList<Clip> listed =
            store->fetch(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .limit = 1});
        ASSERT_EQ(listed.size(), 1) << c.name;
        EXPECT_EQ(listed[0].id, stored.id) << c.name;
        EXPECT_EQ(listed[0].text, c.text.left(c.carried)) << c.name;
        EXPECT_EQ(listed[0].cut, c.cut) << c.name;

        const std::optional<Clip> whole = store->whole(listed[0]);
        ASSERT_TRUE(whole) << c.name;
        EXPECT_EQ(whole->text, c.text) << c.name;
        EXPECT_EQ(whole->cut, std::nullopt) << c.name;
    }
}

// A long clip deleted since its list was read, here or by another device, has no whole text
// to give: a paste of it pastes nothing rather than an emptied text.
TEST_F(ListedText, ALongClipDeletedSinceItWasListedHasNoWhole)
{
    const Clip stored = store->ingest(textClip(u"a line of copied output\n"_s.repeated(2000)));
    const QList<Clip> listed =
        store->fetch(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .limit = 1});
    ASSERT_EQ(listed.size(), 1);
    ASSERT_TRUE(listed[0].cut);
    store->deleteClip(stored.id);
    EXPECT_EQ(store->whole(listed[0]), std::nullopt);
}

// A paste or copy of a long clip must not take its beginning for the whole.
TEST(ListedTextFault, AWholeTextThatCannotBeReadFailsInsteadOfGivingTheBeginning)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"library.sqlite"_s);
    const auto store = LibraryStore::openFile(path, folder.path());
    const QString text = u"a line of copied output\n"_s.repeated(2000);
    store->ingest(StoreTest::textClip(text, QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)));
    const QList<Clip> listed =
        store->fetch(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .limit = 1});
    ASSERT_EQ(listed.size(), 1);
    ASSERT_TRUE(listed[0].cut);

    // The table the read needs, dropped under the store by another connection.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "DROP TABLE clip", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_THROW(store->whole(listed[0]), DatabaseError);
}

} // namespace
