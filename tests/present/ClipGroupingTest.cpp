/*
 * Checks how ClipGrouping turns an ordered clip list into titled sections, and how it folds runs
 * of agent clips into decks. Each test builds clips with fixed ids and creation times, then calls
 * sections or items with a reference time and a display calendar. It compares "id=title" headers
 * and item ids against expected values. The two booleans passed to sections choose a leading
 * pinned section and a single best-first section. The calendar decides both the day boundaries and
 * the month names.
 */
#include "present/ClipGrouping.h"

#include "PresentFixtures.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds a UTC moment so that bucket cases do not depend on the machine's time zone.
QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// Gives each clip a distinct text and a uuid whose last group is the number zero-padded to twelve
// decimal digits, so 7 becomes 000000000007.
Clip clipAt(int number, const QDateTime &createdAt)
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("clip %1").arg(number));
    clip.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QChar(u'0')));
    clip.createdAt = createdAt;
    return clip;
}

// Agent clips that share a client can join one deck, and the client name also appears in that
// deck's item id.
Clip agentClipAt(int number, const QDateTime &createdAt, const char *client = "cli")
{
    Clip clip = clipAt(number, createdAt);
    clip.origin = ClipOrigin::Agent;
    clip.agentClient = QString::fromUtf8(client);
    return clip;
}

QStringList idsOf(const QList<ClipItem> &items)
{
    QStringList ids;
    for (const ClipItem &item : items)
        ids.append(item.id());
    return ids;
}

// Joins id and title so that one comparison checks both the bucket key and its localized title.
QStringList headersOf(const QList<ClipSection> &sections)
{
    QStringList headers;
    for (const ClipSection &section : sections)
        headers.append(section.id + u'=' + section.title);
    return headers;
}

// Rebuilds the same string that clipAt puts into the uuid, which is what a single-clip item
// reports as its id in these expectations.
QString idOf(int number)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QChar(u'0'));
}

TEST(ClipGrouping, ByValueIsOneBestFirstSection)
{
    // Empty input gives no section at all, not an empty one.
    EXPECT_TRUE(ClipGrouping::sections({}, true, true, testNow(), usEnglish()).isEmpty());

    // The 40-day-old pinned clip and the two agent clips from the same client still land in the
    // one best-first section.
    Clip pinned = clipAt(1, testNow().addDays(-40));
    pinned.pinned = true;
    const QList<Clip> clips = {clipAt(2, testNow()), pinned, agentClipAt(3, testNow()),
                               agentClipAt(4, testNow())};
    const QList<ClipSection> sections =
        ClipGrouping::sections(clips, true, true, testNow(), usEnglish());
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].id, u"value");
    EXPECT_EQ(sections[0].title, u"Best first");
    EXPECT_EQ(sections[0].symbol, QStringLiteral("star.fill"));
    // List order is kept: the pinned clip is not lifted, and clips 3 and 4 stay separate items
    // instead of forming a deck.
    EXPECT_EQ(idsOf(sections[0].items), QStringList({idOf(2), idOf(1), idOf(3), idOf(4)}));
}

TEST(ClipGrouping, PinnedClipsComeFirstOnlyWhenAsked)
{
    Clip pinned = clipAt(2, testNow().addSecs(-60));
    pinned.pinned = true;
    const QList<Clip> clips = {clipAt(1, testNow()), pinned, clipAt(3, testNow().addDays(-1))};

    // With pinned-first on, the pinned clip leaves its day bucket for a Pinned section, which is
    // the only section here that carries a symbol.
    const auto pinnedFirst = ClipGrouping::sections(clips, true, false, testNow(), usEnglish());
    EXPECT_EQ(headersOf(pinnedFirst),
              QStringList({"pinned=Pinned", "today=Today", "yesterday=Yesterday"}));
    EXPECT_EQ(pinnedFirst[0].symbol, QStringLiteral("pin.fill"));
    EXPECT_EQ(idsOf(pinnedFirst[0].items), QStringList({idOf(2)}));
    EXPECT_EQ(idsOf(pinnedFirst[1].items), QStringList({idOf(1)}));
    EXPECT_EQ(pinnedFirst[1].symbol, std::nullopt);

    // With pinned-first off, clip 2 stays in Today after clip 1, in list order.
    const auto inPlace = ClipGrouping::sections(clips, false, false, testNow(), usEnglish());
    EXPECT_EQ(headersOf(inPlace), QStringList({"today=Today", "yesterday=Yesterday"}));
    EXPECT_EQ(idsOf(inPlace[0].items), QStringList({idOf(1), idOf(2)}));

    // No Pinned section is made when no clip is pinned.
    const QList<Clip> unpinned = {clipAt(1, testNow())};
    EXPECT_EQ(headersOf(ClipGrouping::sections(unpinned, true, false, testNow(), usEnglish())),
              QStringList({"today=Today"}));
}

// One creation time and the single header it must produce.
struct BucketCase
{
    QDateTime createdAt;
    const char *header;
};

TEST(ClipGrouping, DayBucketsAcrossMidnightWeekAndMonth)
{
    // Traced from now = 03-12 00:01: all of the 12th, including later hours, is Today, and the
    // 11th is Yesterday. A later day, or anything less than 604800 seconds before now, falls in
    // the week bucket. From exactly seven days back, clips group by month. Month titles add the
    // year only when it differs from now's year, and month ids are not zero-padded.
    const QDateTime now = utc(2025, 3, 12, 0, 1); // Wednesday, a minute after midnight
    const BucketCase cases[] = {
        {utc(2025, 3, 12, 0, 0), "today=Today"},
        {utc(2025, 3, 12, 18, 0), "today=Today"}, // later today
        {utc(2025, 3, 11, 23, 59), "yesterday=Yesterday"},
        {utc(2025, 3, 11, 0, 0), "yesterday=Yesterday"},
        {utc(2025, 3, 14, 9, 0), "week=Earlier this week"}, // a future day
        {utc(2025, 3, 10, 23, 59), "week=Earlier this week"},
        {utc(2025, 3, 5, 1, 1), "week=Earlier this week"}, // 6 days 23 hours
        {now.addSecs(-604'799), "week=Earlier this week"}, // one second short
        {now.addSecs(-604'800), "m-2025-3=March"},         // seven days
        {utc(2025, 3, 4, 23, 1), "m-2025-3=March"},        // 7 days 1 hour
        {utc(2025, 2, 28, 23, 59), "m-2025-2=February"},
        {utc(2025, 1, 1, 0, 0), "m-2025-1=January"},
        {utc(2024, 12, 31, 23, 59), "m-2024-12=December 2024"},
        {utc(2024, 3, 12, 0, 1), "m-2024-3=March 2024"},
    };
    for (const BucketCase &testCase : cases) {
        // Each case runs alone, so its clip opens the only section.
        const auto sections =
            ClipGrouping::sections({clipAt(1, testCase.createdAt)}, false, false, now, usEnglish());
        // The streamed ISO time names the case that failed.
        EXPECT_EQ(headersOf(sections), QStringList({QString::fromUtf8(testCase.header)}))
            << testCase.createdAt.toString(Qt::ISODate).toStdString();
    }
}

TEST(ClipGrouping, DaysAreCountedInTheCalendarsTimeZone)
{
    const QTimeZone berlin("Europe/Berlin");
    // With usEnglish() both times are on the 11th, giving Today. Berlin is one hour ahead in
    // March, so there the clip is on the 11th and now is on the 12th, giving Yesterday.
    const QDateTime now = utc(2025, 3, 11, 23, 30);               // 00:30 on the 12th in Berlin
    const Clip lateEvening = clipAt(1, utc(2025, 3, 11, 22, 45)); // 23:45 in Berlin
    EXPECT_EQ(headersOf(ClipGrouping::sections({lateEvening}, false, false, now, usEnglish())),
              QStringList({"today=Today"}));
    EXPECT_EQ(
        headersOf(ClipGrouping::sections({lateEvening}, false, false, now, usEnglish(berlin))),
        QStringList({"yesterday=Yesterday"}));

    // The first of the month in Berlin is still the last of the month before in UTC.
    const Clip monthStart = clipAt(2, utc(2025, 1, 31, 23, 30));
    // 23:30 UTC on 31 January is 00:30 on 1 February in Berlin, so both the month key and the
    // title are February's.
    EXPECT_EQ(headersOf(ClipGrouping::sections({monthStart}, false, false, now, usEnglish(berlin))),
              QStringList({"m-2025-2=February"}));
}

TEST(ClipGrouping, BucketsFollowTheirFirstClipAndKeepListOrder)
{
    const QDateTime now = testNow();
    // Sections appear in the order their first clip appears, not by date. Clip 1 opens Yesterday
    // before clip 2 opens Today, and clips 3 and 5 join sections already opened.
    const QList<Clip> clips = {
        clipAt(1, now.addDays(-1)),
        clipAt(2, now),
        clipAt(3, now.addDays(-1).addSecs(-60)),
        clipAt(4, now.addDays(-60)),
        clipAt(5, now.addSecs(-60)),
    };
    const auto sections = ClipGrouping::sections(clips, false, false, now, usEnglish());
    EXPECT_EQ(headersOf(sections),
              QStringList({"yesterday=Yesterday", "today=Today", "m-2025-1=January"}));
    EXPECT_EQ(idsOf(sections[0].items), QStringList({idOf(1), idOf(3)}));
    EXPECT_EQ(idsOf(sections[1].items), QStringList({idOf(2), idOf(5)}));
}

TEST(ClipGrouping, MonthTitlesFollowTheLocale)
{
    // The French locale gives lowercase month names and still appends the year for a past year.
    const DisplayCalendar french{QLocale(QLocale::French, QLocale::France), QTimeZone::utc()};
    const auto sections =
        ClipGrouping::sections({clipAt(1, utc(2025, 2, 1, 0, 0)), clipAt(2, utc(2024, 2, 1, 0, 0))},
                               false, false, testNow(), french);
    EXPECT_EQ(headersOf(sections), QStringList({"m-2025-2=février", "m-2024-2=février 2024"}));
}

// A named clip list and the item ids that items() must return for it.
struct RunCase
{
    const char *name;
    QList<Clip> clips;
    QStringList ids;
};

TEST(ClipGrouping, AgentRunsFoldIntoDecks)
{
    const QDateTime now = testNow();
    const auto minutesAgo = [now](int minutes) { return now.addSecs(-60 * minutes); };
    Clip kept = agentClipAt(2, minutesAgo(5));
    kept.kept = true;
    // Same number as the kept clip, but with the client cleared.
    Clip unnamed = agentClipAt(2, minutesAgo(5));
    unnamed.agentClient.reset();

    // Consecutive agent clips from one client fold while each is less than 15 minutes from the
    // clip before it. So 0, 14, 28 and 42 minutes make one deck, while a gap of 15 or 20 minutes
    // splits. A deck id is "agents-", the client, "-", then the first clip's id. A lone agent clip
    // stays an item, and kept, clientless, user or other-client clips end the run. Clip 4 does not
    // rejoin clip 1's run.
    const RunCase cases[] = {
        {"three clips five minutes apart",
         {agentClipAt(1, minutesAgo(0)), agentClipAt(2, minutesAgo(5)),
          agentClipAt(3, minutesAgo(10))},
         {"agents-cli-" + idOf(1)}},
        {"gaps measured from the clip last added",
         {agentClipAt(1, minutesAgo(0)), agentClipAt(2, minutesAgo(14)),
          agentClipAt(3, minutesAgo(28)), agentClipAt(4, minutesAgo(42))},
         {"agents-cli-" + idOf(1)}},
        {"twenty minutes apart",
         {agentClipAt(1, minutesAgo(0)), agentClipAt(2, minutesAgo(20))},
         {idOf(1), idOf(2)}},
        {"exactly fifteen minutes apart",
         {agentClipAt(1, minutesAgo(0)), agentClipAt(2, minutesAgo(15))},
         {idOf(1), idOf(2)}},
        {"a single agent clip", {agentClipAt(1, minutesAgo(0))}, {idOf(1)}},
        {"a kept clip ends the run",
         {agentClipAt(1, minutesAgo(0)), kept, agentClipAt(3, minutesAgo(10))},
         {idOf(1), idOf(2), idOf(3)}},
        {"a clip without a client ends the run",
         {agentClipAt(1, minutesAgo(0)), unnamed, agentClipAt(3, minutesAgo(10))},
         {idOf(1), idOf(2), idOf(3)}},
        {"a user clip ends the run",
         {agentClipAt(1, minutesAgo(0)), clipAt(2, minutesAgo(5)), agentClipAt(3, minutesAgo(10))},
         {idOf(1), idOf(2), idOf(3)}},
        {"another client ends the run",
         {agentClipAt(1, minutesAgo(0)), agentClipAt(2, minutesAgo(5), "Claude Code"),
          agentClipAt(3, minutesAgo(6), "Claude Code"), agentClipAt(4, minutesAgo(10))},
         {idOf(1), "agents-Claude Code-" + idOf(2), idOf(4)}},
        {"runs after a user clip",
         {clipAt(1, minutesAgo(0)), agentClipAt(2, minutesAgo(1)), agentClipAt(3, minutesAgo(2))},
         {idOf(1), "agents-cli-" + idOf(2)}},
    };
    for (const RunCase &testCase : cases)
        EXPECT_EQ(idsOf(ClipGrouping::items(testCase.clips)), testCase.ids) << testCase.name;
}

TEST(ClipGrouping, ADeckHoldsItsClipsInListOrder)
{
    const QList<Clip> clips = {agentClipAt(1, testNow()), agentClipAt(2, testNow().addSecs(-60))};
    // The deck keeps its client and its clips in the order given.
    const QList<ClipItem> items = ClipGrouping::items(clips);
    ASSERT_EQ(items.size(), 1);
    ASSERT_TRUE(items[0].deck());
    EXPECT_EQ(items[0].deck()->client, u"cli");
    EXPECT_EQ(items[0].deck()->clips, clips);

    // Without pinned-first or best-first, sections holds exactly the items that items() returns.
    const auto sections = ClipGrouping::sections(clips, false, false, testNow(), usEnglish());
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].items, items);
}

} // namespace
