/*
 * Checks the summaries LibraryStore reads from its clips: per-key counts, tag and source facets,
 * the summary of one local day, the exportable list and an observed filtered list. The add helpers
 * build a text clip at a given time or the fixture's current time, let the test adjust it, and
 * then ingest it. The daily tests use a calendar in a zone whose clocks go forward, so day
 * boundaries and seven-day windows are checked where a day is not 24 hours long.
 */
#include "StoreFixture.h"
#include "store/Calendar.h"
#include "store/LibraryFilter.h"

using namespace Qt::StringLiterals;

namespace {

class Summaries : public StoreTest
{
protected:
    // Returns the clip as ingest hands it back, which tests then pass to update or deleteClip.
    Clip add(const QString &text, const QDateTime &createdAt,
             const std::function<void(Clip &)> &change = {})
    {
        Clip clip = textClip(text, createdAt);
        if (change)
            change(clip);
        return store->ingest(clip);
    }

    Clip add(const QString &text, const std::function<void(Clip &)> &change = {})
    {
        return add(text, now(), change);
    }
};

// With no clips, the thirteen fixed keys still appear, each at zero, and no shelf key appears at
// all.
TEST_F(Summaries, EmptyLibraryCountsThirteenZeroKeys)
{
    const QHash<QString, int> counts = store->counts();
    const QStringList expectedKeys{
        u"_all"_s,       u"_agents"_s,   u"_keepers"_s,  u"kind:links"_s,   u"kind:images"_s,
        u"kind:files"_s, u"kind:code"_s, u"kind:text"_s, u"kind:colours"_s, u"_unread"_s,
        u"_pinned"_s,    u"_sorting"_s,  u"_unsorted"_s};
    // Both lists are sorted before comparing because QHash keys come in no fixed order.
    QStringList keys = counts.keys();
    keys.sort();
    QStringList sortedExpected = expectedKeys;
    sortedExpected.sort();
    EXPECT_EQ(keys, sortedExpected);
    for (const int value : counts)
        EXPECT_EQ(value, 0);
}

// Seven clips are added and one is deleted. The user's shelf counts over the assigned one: the
// second link, assigned to Read but moved to Ideas, counts under ideas and leaves read at 1. The
// JSON and file clips have no shelf and make _none 2. Kind keys group kinds: JSON and command make
// kind:code 2, and Markdown counts under kind:text.
TEST_F(Summaries, CountsOfAFilledLibrary)
{
    add(u"https://a.org"_s, [](Clip &c) {
        c.kind = ClipKind::Url;
        c.collection = Collection::Read;
    });
    add(u"https://b.org"_s, [](Clip &c) {
        c.kind = ClipKind::Url;
        c.collection = Collection::Read;
        c.userCollection = Collection::Ideas;
    });
    add(u"{}"_s, [](Clip &c) {
        c.kind = ClipKind::Json;
        c.aiState = AIState::Done;
    });
    add(u"ls -l"_s, [](Clip &c) {
        c.kind = ClipKind::Command;
        c.origin = ClipOrigin::Agent;
        c.pinned = true;
        c.collection = Collection::Tools;
    });
    add(u"# notes"_s, [](Clip &c) {
        c.kind = ClipKind::Markdown;
        c.tier = Tier::Keeper;
        c.collection = Collection::Tools;
    });
    add(u"/tmp/a.pdf"_s, [](Clip &c) {
        c.kind = ClipKind::File;
        c.aiState = AIState::Done;
    });
    const Clip gone = add(u"gone"_s, [](Clip &c) { c.collection = Collection::Shop; });
    store->deleteClip(gone.id);

    const QHash<QString, int> counts = store->counts();
    const QHash<QString, int> expected{
        {u"read"_s, 1},         {u"ideas"_s, 1},      {u"tools"_s, 2},     {u"_none"_s, 2},
        {u"_all"_s, 5},         {u"_agents"_s, 1},    {u"_keepers"_s, 1},  {u"kind:links"_s, 2},
        {u"kind:images"_s, 0},  {u"kind:files"_s, 1}, {u"kind:code"_s, 2}, {u"kind:text"_s, 1},
        {u"kind:colours"_s, 0}, {u"_unread"_s, 1},    {u"_pinned"_s, 1},   {u"_sorting"_s, 4},
        {u"_unsorted"_s, 1},
    };
    // -1 as the default tells a missing key apart from a count of zero.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(counts.value(it.key(), -1), it.value()) << qPrintable(it.key());
    // The size check shows that no other key appears, such as one for the deleted clip's shelf.
    EXPECT_EQ(counts.size(), expected.size());
}

// Tags come back deduplicated and sorted, and a set userTags list replaces the assigned tags even
// when empty. So the second clip's "server" never appears, while the third clip contributes "zeta"
// through userTags. Sources are likewise deduplicated and sorted, and a limit of 0 yields neither.
TEST_F(Summaries, FacetsCountTagsOfTheNewestClipsAndSources)
{
    add(u"a"_s, [](Clip &c) {
        c.tags = {u"zeta"_s, u"alpha"_s, u"alpha"_s};
        c.sourceApp = u"org.gnome.Terminal"_s;
    });
    add(u"b"_s, [](Clip &c) {
        c.tags = {u"zeta"_s, u"server"_s};
        c.userTags = QStringList();
        c.sourceApp = u"org.gnome.Terminal"_s;
    });
    add(u"c"_s, [](Clip &c) {
        c.userTags = QStringList{u"zeta"_s};
        c.sourceApp = u"org.mozilla.firefox"_s;
    });
    const LibraryStore::SearchFacets facets = store->searchFacets(60);
    EXPECT_EQ(facets.tags, (QStringList{u"alpha"_s, u"zeta"_s}));
    EXPECT_EQ(facets.sources, (QStringList{u"org.gnome.Terminal"_s, u"org.mozilla.firefox"_s}));

    const LibraryStore::SearchFacets none = store->searchFacets(0);
    EXPECT_TRUE(none.tags.isEmpty());
    EXPECT_TRUE(none.sources.isEmpty());
}

// The oldest clip is dated a day back and 3000 newer ones follow, so its tag falls outside the
// newest 3000 and is not listed, while its source still is.
TEST_F(Summaries, FacetsLookAtTheNewestThreeThousandClipsForTags)
{
    add(u"oldest"_s, now().addDays(-1), [](Clip &c) {
        c.tags = {u"old"_s};
        c.sourceApp = u"old.app"_s;
    });
    for (int i = 0; i < 3000; ++i)
        add(u"clip %1"_s.arg(i), now().addSecs(i));
    const LibraryStore::SearchFacets facets = store->searchFacets(10);
    EXPECT_TRUE(facets.tags.isEmpty());
    EXPECT_EQ(facets.sources, QStringList{u"old.app"_s});
}

// Berlin, where 29 March 2026 has only 23 hours.
class DailySummary : public Summaries
{
protected:
    // Weeks start on Monday in this calendar; local builds wall-clock moments in its zone.
    Calendar berlin{QTimeZone("Europe/Berlin"), Qt::Monday};
    QDateTime local(int month, int day, int hour, int minute = 0) const
    {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), berlin.timeZone);
    }
};

TEST_F(DailySummary, EmptyLibraryIsEmpty)
{
    const TodaySummary summary = store->today(local(3, 1, 12), berlin, 5);
    EXPECT_TRUE(summary.isEmpty());
    // The empty result equals a default-constructed summary, not merely one that reports isEmpty.
    EXPECT_EQ(summary, TodaySummary());
}

// The day asked for follows the 23-hour day, and it starts at local midnight: the clip one minute
// earlier belongs to yesterday, though a window of the last 24 hours would hold it. Of the four
// clips today, the two with a shelf make filed 2, one shelf assigned and one chosen by the user.
// The ephemeral one makes faded 1, and the shelves are listed Ideas then Read, one each.
TEST_F(DailySummary, TodayStartsAtLocalMidnight)
{
    const QDateTime noon = local(3, 30, 12);
    add(u"last minute of yesterday"_s, local(3, 29, 23, 59));
    add(u"first moment of today"_s, local(3, 30, 0), [](Clip &c) {
        c.collection = Collection::Read;
        c.tier = Tier::Ephemeral;
    });
    add(u"filed"_s, local(3, 30, 9), [](Clip &c) {
        c.userCollection = Collection::Ideas;
        c.aiState = AIState::Done;
    });
    add(u"agent"_s, local(3, 30, 10), [](Clip &c) { c.origin = ClipOrigin::Agent; });
    add(u"no shelf"_s, local(3, 30, 11));

    TodaySummary summary = store->today(noon, berlin, 5);
    EXPECT_EQ(summary.captured, 3) << "an agent clip not kept counts nowhere";
    EXPECT_EQ(summary.filed, 2);
    EXPECT_EQ(summary.faded, 1);
    EXPECT_EQ(summary.sorting, 2);
    EXPECT_EQ(summary.shelves,
              (QList<TodaySummary::ShelfCount>{{Collection::Ideas, 1}, {Collection::Read, 1}}));
}

// There are seven articles rated 0 to 6, one unrated article from a month back, and two rated 9
// that are either read or moved to another shelf. The five best come highest rating first, and the
// rated-9 clips are left out. Asking for ten puts the unrated article last, after every rated one,
// although it is the oldest.
TEST_F(DailySummary, ToReadListsTheBestUnreadArticlesOfAnyDate)
{
    const auto article = [this](const QString &text, int daysAgo, std::optional<int> value) {
        return add(text, local(3, 1, 12).addDays(-daysAgo), [value](Clip &c) {
            c.kind = ClipKind::Url;
            c.collection = Collection::Read;
            c.readingValue = value;
        });
    };
    article(u"month old"_s, 30, std::nullopt);
    for (int i = 0; i < 7; ++i)
        article(u"rated %1"_s.arg(i), 2, i);
    const Clip read = article(u"read one"_s, 1, 9);
    store->update(read.id, [this](Clip &c) { c.readAt = now(); });
    const Clip moved = article(u"moved"_s, 1, 9);
    store->update(moved.id, [](Clip &c) { c.userCollection = Collection::Tools; });

    const TodaySummary summary = store->today(local(3, 1, 12), berlin, 5);
    QStringList names;
    for (const Clip &clip : summary.toRead)
        names.append(clip.text);
    EXPECT_EQ(names,
              (QStringList{u"rated 6"_s, u"rated 5"_s, u"rated 4"_s, u"rated 3"_s, u"rated 2"_s}));
    EXPECT_EQ(store->today(local(3, 1, 12), berlin, 10).toRead.last().text, u"month old"_s);
}

// The boundary sits at exactly 604 800 seconds, seven times 24 hours: the clip that old is listed,
// and one a second older is not. A window counted in calendar days would leave out even the first.
TEST_F(DailySummary, NewSkillsReachBackExactlySevenTimesTwentyFourHours)
{
    // Across the change to summer time: seven calendar days would be 167 hours here.
    const QDateTime then = local(4, 1, 12);
    const auto skill = [this](const QString &text, const QDateTime &at) {
        add(text, at, [](Clip &c) { c.skillRepo = SkillRepoRef{u"acme"_s, u"skills"_s}; });
    };
    skill(u"just inside"_s, then.addSecs(-604'800));
    skill(u"just outside"_s, then.addSecs(-604'801));
    skill(u"a minute too old"_s, then.addSecs(-604'800 - 60));
    const TodaySummary summary = store->today(then, berlin, 5);
    ASSERT_EQ(summary.newSkills.size(), 1);
    EXPECT_EQ(summary.newSkills[0].text, u"just inside"_s);
}

// Both clips are unread links with a skill repository, so each would qualify for toRead and
// newSkills; only the one without a sensitive reason appears in either.
TEST_F(DailySummary, ListsLeaveSecretLinksOut)
{
    const QDateTime noon = local(3, 1, 12);
    const auto link = [this, noon](const QString &text, std::optional<SensitiveReason> secret) {
        add(text, noon.addSecs(-60), [secret](Clip &c) {
            c.kind = ClipKind::Url;
            c.collection = Collection::Read;
            c.skillRepo = SkillRepoRef{u"acme"_s, u"skills"_s};
            c.sensitive = secret;
        });
    };
    link(u"https://github.com/acme/skills?token=s3cret"_s, SensitiveReason::ApiKey);
    link(u"https://github.com/acme/skills"_s, std::nullopt);

    const TodaySummary summary = store->today(noon, berlin, 5);
    ASSERT_EQ(summary.toRead.size(), 1);
    EXPECT_EQ(summary.toRead[0].text, u"https://github.com/acme/skills"_s);
    ASSERT_EQ(summary.newSkills.size(), 1);
    EXPECT_EQ(summary.newSkills[0].text, u"https://github.com/acme/skills"_s);
}

// Clips come newest first; the one marked as a one-time code and the deleted one are left out.
TEST_F(Summaries, ExportableLeavesSecretAndDeletedClipsOut)
{
    add(u"older"_s, now().addSecs(-10));
    add(u"newer"_s);
    add(u"482913"_s, [](Clip &c) { c.sensitive = SensitiveReason::Otp; });
    store->deleteClip(add(u"deleted"_s).id);
    QStringList names;
    for (const Clip &clip : store->exportable())
        names.append(clip.text);
    EXPECT_EQ(names, (QStringList{u"newer"_s, u"older"_s}));
}

// The first delivery comes as soon as observing starts. Another follows the ingest of an unpinned
// clip, so a delivery follows each write and not only a change in the pinned list.
TEST_F(Summaries, ObservedListFollowsTheLibrary)
{
    QObject context;
    QList<QStringList> deliveries;
    LibraryFilter pinned;
    pinned.scope = LibraryFilter::Scope::pinned();
    const auto observation =
        store->observe(pinned, &context, [&deliveries](const QList<Clip> &clips) {
            QStringList names;
            for (const Clip &clip : clips)
                names.append(clip.text);
            deliveries.append(names);
        });
    ASSERT_TRUE(eventually([&] { return deliveries.size() == 1; }));
    const Clip clip = add(u"hello"_s);
    ASSERT_TRUE(eventually([&] { return deliveries.size() == 2; }));
    store->update(clip.id, [](Clip &c) { c.pinned = true; });
    ASSERT_TRUE(eventually([&] { return deliveries.size() == 3; }));
    // Each delivery reads the library as it is when it runs.
    EXPECT_EQ(deliveries.last(), QStringList{u"hello"_s});
}

} // namespace
