/*
 * Exercises how the library store chooses and orders clips for a LibraryFilter: its scope, its
 * kind group, its sort and its limit. It also covers the search text that ClipQuery parses into
 * shelf, type, tag, source and date words plus free words. The fixture fills one store with clips
 * that differ in one trait each, and reads results back as lists of texts, so each expectation
 * names clips by their text. Further tests check search text cut to a thousand characters and tag
 * columns holding broken JSON. The last one pins down fullTextPattern, which turns free text into
 * quoted prefix tokens.
 */
#include "store/ClipQuery.h"

#include "StoreFixture.h"
#include "store/LibraryFilter.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A small library in which each clip is named by its text. The clock stands at
// Sunday 1 March 2026, 12:00 UTC; weeks start on Monday.
class ClipQueryTest : public StoreTest
{
protected:
    // Clips are stamped the given number of hours before the fixture clock, so newest-first order
    // follows that number. "plans for march", at 200 days, is the oldest, and "last week clip", at
    // nine days, falls in the previous Monday-to-Sunday week.
    ClipQueryTest()
    {
        add(u"pinned note"_s, 1, [](Clip &c) { c.pinned = true; });
        add(u"agent draft"_s, 2, [](Clip &c) { c.origin = ClipOrigin::Agent; });
        add(u"agent kept"_s, 3, [](Clip &c) {
            c.origin = ClipOrigin::Agent;
            c.kept = true;
        });
        add(u"https://example.org/parser-guide"_s, 4, [](Clip &c) {
            c.kind = ClipKind::Url;
            c.collection = Collection::Read;
            c.userCollection = Collection::Ideas;
            c.title = u"Parser guide"_s;
        });
        add(u"https://example.org/article"_s, 5, [](Clip &c) {
            c.kind = ClipKind::Url;
            c.collection = Collection::Read;
            c.readingValue = 3;
            c.aiState = AIState::Done;
        });
        add(u"keeper"_s, 6, [](Clip &c) { c.tier = Tier::Keeper; });
        add(u"/home/ann/Report.PDF"_s, 7, file);
        add(u"/home/ann/a.pdf\n/home/ann/b.txt"_s, 8, file);
        add(u"/home/ann/a.pdf.zip"_s, 9, file);
        add(u"Image · 2×2"_s, 10, [](Clip &c) {
            c.kind = ClipKind::Image;
            c.aiState = AIState::Done;
        });
        add(u"const x = 1;"_s, 11, [](Clip &c) {
            c.kind = ClipKind::Code;
            c.aiState = AIState::Done;
            c.tags = {u"ai"_s};
            c.userTags = QStringList{u"ML"_s};
        });
        add(u"会议记录 budget 会议"_s, 12, [](Clip &c) { c.readingValue = 1; });
        // Deleted at its creation time, so no scope or search below lists it.
        add(u"deleted"_s, 13, [](Clip &c) { c.deletedAt = c.createdAt; });
        add(u"plans for march"_s, 24 * 200, [](Clip &c) { c.summary = u"sparse matrices"_s; });
        add(u"last week clip"_s, 24 * 9, [](Clip &c) { c.sourceApp = u"ios.notes"_s; });
        // Tags holding % and _ check that tag matching treats them literally; the lookalike clip's
        // tags would match if they acted as SQL wildcards.
        add(u"percent tag"_s, 14, [](Clip &c) {
            c.tags = {u"100%_sure"_s, u"50%/50"_s};
            c.sourceApp = u"com.google.Chrome"_s;
        });
        add(u"lookalike tag"_s, 15, [](Clip &c) { c.tags = {u"100xxsure"_s, u"50abc/50"_s}; });
        add(u"broken tags"_s, 16, [](Clip &c) { c.aiState = AIState::Done; });
        add(u"---"_s, 17);
    }

    static void file(Clip &clip)
    {
        clip.kind = ClipKind::File;
        clip.aiState = AIState::Done;
    }

    // Each clip starts as a fixture text clip of the given age and only then gets its change, so a
    // change may override kind, times or origin before ingest.
    void add(const QString &text, int hoursAgo, const std::function<void(Clip &)> &change = {})
    {
        Clip clip = textClip(text, now().addSecs(-3600 * hoursAgo));
        if (change)
            change(clip);
        store->ingest(clip);
    }

    QStringList names(const LibraryFilter &filter)
    {
        QStringList list;
        for (const Clip &clip : store->fetch(filter))
            list.append(clip.text);
        return list;
    }

    // The default scope is recent, which lists every clip that is not deleted.
    static LibraryFilter filter(const QString &query,
                                LibraryFilter::Scope scope = LibraryFilter::Scope::recent())
    {
        LibraryFilter result;
        result.scope = scope;
        result.query = query;
        return result;
    }
};

TEST_F(ClipQueryTest, RecentListsEverythingPinnedFirstThenNewest)
{
    // Nineteen clips were added and one is deleted, giving 18; the pinned clip leads despite its
    // age, and the oldest ends the list.
    const QStringList all = names(filter(QString()));
    EXPECT_EQ(all.size(), 18);
    EXPECT_EQ(all.first(), u"pinned note"_s);
    EXPECT_EQ(all[1], u"agent draft"_s);
    EXPECT_EQ(all.last(), u"plans for march"_s);
    EXPECT_FALSE(all.contains(u"deleted"_s));

    // limit keeps the first clips of the same order.
    LibraryFilter limited = filter(QString());
    limited.limit = 3;
    EXPECT_EQ(names(limited), (QStringList{u"pinned note"_s, u"agent draft"_s, u"agent kept"_s}));
}

TEST_F(ClipQueryTest, Scopes)
{
    using Scope = LibraryFilter::Scope;
    // The agents scope leaves out an agent clip that was kept, which the timeline then shows. A
    // user shelf overrides the server's, so the Read shelf loses the parser guide to Ideas. Tag
    // scopes match a server tag whole and without regard to case, with % and _ as plain
    // characters, so "100" finds nothing.
    const struct
    {
        const char *name;
        Scope scope;
        QStringList expected;
    } cases[] = {
        {"agents", Scope::agents(), {u"agent draft"_s}},
        {"pinned", Scope::pinned(), {u"pinned note"_s}},
        {"keepers", Scope::keepers(), {u"keeper"_s}},
        {"user's shelf wins",
         Scope::collection(Collection::Ideas),
         {u"https://example.org/parser-guide"_s}},
        {"server's shelf", Scope::collection(Collection::Read), {u"https://example.org/article"_s}},
        {"unsorted", Scope::unsorted(), {u"const x = 1;"_s, u"broken tags"_s}},
        {"server tag, whole and ignoring case", Scope::tag(u"AI"_s), {u"const x = 1;"_s}},
        {"tag with wildcard characters", Scope::tag(u"100%_sure"_s), {u"percent tag"_s}},
        {"tag part", Scope::tag(u"100"_s), {}},
    };
    for (const auto &test : cases)
        EXPECT_EQ(names(filter(QString(), test.scope)), test.expected) << test.name;

    const QStringList timeline = names(filter(QString(), Scope::timeline()));
    EXPECT_FALSE(timeline.contains(u"agent draft"_s));
    EXPECT_TRUE(timeline.contains(u"agent kept"_s));
}

TEST_F(ClipQueryTest, SearchSyntax)
{
    // Free words match the clip's text and title anywhere inside a word, ignoring case, but match
    // the summary only by word prefix: "arse" finds the parser guide yet not "sparse matrices",
    // which "spar" finds and "atrice" does not. Words such as shelf:, in:, type:, tag: and from:
    // narrow the result by shelf, kind, tag or source app. "type:documents" takes a final .PDF in
    // any case on any line, but not .pdf.zip. A stray quote, or a query of only punctuation, still
    // searches.
    const struct
    {
        const char *query;
        QStringList expected;
    } cases[] = {
        {"shelf:ideas", {u"https://example.org/parser-guide"_s}},
        {"in:read article", {u"https://example.org/article"_s}},
        {"type:documents", {u"/home/ann/Report.PDF"_s, u"/home/ann/a.pdf\n/home/ann/b.txt"_s}},
        {"tag:ml", {u"const x = 1;"_s}},
        {"tag:50%/50", {u"percent tag"_s}},
        {"from:iphone", {u"last week clip"_s}},
        {"from:chrome", {u"percent tag"_s}},
        {"last week", {u"last week clip"_s}},
        {"march",
         {u"pinned note"_s, u"agent draft"_s, u"agent kept"_s,
          u"https://example.org/parser-guide"_s}},
        {"会议记录", {u"会议记录 budget 会议"_s}},
        {"budget 会议", {u"会议记录 budget 会议"_s}},
        {"pars", {u"https://example.org/parser-guide"_s}},
        {"arse", {u"https://example.org/parser-guide"_s}},
        {"spar", {u"plans for march"_s}},
        {"atrice", {}},
        {"---", {u"---"_s}},
        {"PARSER GUIDE", {u"https://example.org/parser-guide"_s}},
        {"\"guide", {u"https://example.org/parser-guide"_s}},
    };
    for (const auto &test : cases) {
        LibraryFilter search = filter(QString::fromUtf8(test.query));
        // A limit of four keeps each expected list short; for "march" it keeps the four newest of
        // the matches.
        search.limit = 4;
        EXPECT_EQ(names(search), test.expected) << test.query;
    }
}

TEST_F(ClipQueryTest, KindFromTheTextWinsOverTheChosenGroup)
{
    // A type: word in the text overrides the kind group set on the filter; once the text is
    // cleared, the group applies.
    LibraryFilter search = filter(u"type:code"_s);
    search.kind = KindFilter::Images;
    EXPECT_EQ(names(search), QStringList{u"const x = 1;"_s});
    search.query.clear();
    EXPECT_EQ(names(search), QStringList{u"Image · 2×2"_s});
}

TEST_F(ClipQueryTest, ValueOrderPutsRatedClipsFirst)
{
    // Rated clips come first by falling value, 3 then 1; unrated ones follow in the usual order,
    // pinned first.
    LibraryFilter byValue = filter(QString());
    byValue.sort = LibraryFilter::Sort::Value;
    byValue.limit = 3;
    EXPECT_EQ(names(byValue), (QStringList{u"https://example.org/article"_s,
                                           u"会议记录 budget 会议"_s, u"pinned note"_s}));
}

// Cuts by code points rather than UTF-16 units; fromUcs4 takes char32_t, so the uint data is read
// as that type.
QString firstCodePoints(const QString &text, qsizetype count)
{
    const QList<uint> codePoints = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.data()), count);
}

TEST_F(ClipQueryTest, LongSearchTextIsCutToItsFirstThousandCharacters)
{
    const struct
    {
        const char *name;
        QString query;
        // Otherwise the full-text index finds the words of a clip that has only 999.
        bool oneWord;
    } cases[] = {
        {"words", u"lorem ipsum "_s.repeated(5000), false},
        {"one word", u"abcdefghij"_s.repeated(6000), true},
        {"Chinese", u"会议记录"_s.repeated(5000), true},
        // A cut by UTF-16 units would split the pair at the thousandth unit.
        {"beyond the basic plane", u"a"_s + u"𠀀"_s.repeated(15000), true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Each query is at least 60,000 UTF-8 bytes: 5000 × 12 for the words, 6000 × 10 for the
        // Latin word, 5000 × 4 × 3 for the Chinese and 1 + 15000 × 4 for the case beyond the basic
        // plane.
        ASSERT_GE(test.query.toUtf8().size(), 60'000);
        const QString whole = firstCodePoints(test.query, 1000) + u'#';
        const QString short999 = firstCodePoints(test.query, 999) + u'#';
        // A clip holding the first 1000 characters must be found; for a single long word, a clip
        // holding only 999 must not be.
        add(whole, 0);
        add(short999, 0);

        const QStringList found = names(filter(test.query));
        EXPECT_TRUE(found.contains(whole));
        if (test.oneWord) {
            EXPECT_FALSE(found.contains(short999));
        }
    }
}

// tags and userTags are overwritten through a second connection with text that is not a JSON list.
// Matching by tag scope or tag: word must skip that row without an error, and reading it back
// gives an empty tag list.
TEST(ClipQueryTags, TagListThatIsNotJsonMatchesNoTagAndFailsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"library.sqlite"_s);
    const auto store = LibraryStore::openFile(path, {});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Clip tagged = StoreTest::textClip(u"tagged"_s, now);
    tagged.tags = {u"x"_s};
    store->ingest(tagged);
    Clip broken = StoreTest::textClip(u"broken"_s, now);
    broken.tags = {u"x"_s};
    broken.userTags = QStringList{u"x"_s};
    store->ingest(broken);
    Database::openFile(path)->write([](Connection &db) {
        db.execute(
            u"UPDATE clip SET tags = '{not json', userTags = '\"x\"' WHERE text = 'broken'"_s);
    });

    LibraryFilter byScope;
    byScope.scope = LibraryFilter::Scope::tag(u"x"_s);
    ASSERT_EQ(store->fetch(byScope).size(), 1);
    EXPECT_EQ(store->fetch(byScope)[0].text, u"tagged"_s);
    LibraryFilter byWord;
    byWord.query = u"tag:x"_s;
    ASSERT_EQ(store->fetch(byWord).size(), 1);
    EXPECT_EQ(store->fetch(byWord)[0].text, u"tagged"_s);
    EXPECT_TRUE(store->clip(broken.id)->tags.isEmpty());
}

// Each run of letters or digits becomes a lower-cased token in double quotes with a trailing
// asterisk, and the tokens are joined by spaces. So AND and OR lose their operator meaning, quotes
// and punctuation vanish, a letter with a diaeresis stays in its word, and text with no token
// gives an empty pattern.
TEST(FullTextPattern, QuotesEveryTokenAsAPrefix)
{
    const struct
    {
        const char *text;
        const char *pattern;
    } cases[] = {
        {"Parser Guide", "\"parser\"* \"guide\"*"},
        {"c++ AND-or", "\"c\"* \"and\"* \"or\"*"},
        {"naïve", "\"naïve\"*"},
        {"---", ""},
        {"\"quoted\"", "\"quoted\"*"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ClipQuery::fullTextPattern(QString::fromUtf8(test.text)),
                  QString::fromUtf8(test.pattern))
            << test.text;
}

} // namespace
