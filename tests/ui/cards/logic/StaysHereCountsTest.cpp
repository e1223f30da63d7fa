#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/cards/TodayCardRecord.h"
#include "ui/clipkit/CardTab.h"

#include <gtest/gtest.h>

namespace {

// A clip that will not reach the server counts nowhere as sorting, whether the server refused
// it or the held library keeps it; an ordinary one waiting for the server does. A filed clip
// whose edit waits for room on the server says it stays here instead of naming its shelf.
TEST(StaysHereCounts, OnlyAClipOnItsWayToTheServerSorts)
{
    struct Case
    {
        const char *name;
        bool held;
        AIState stored;
        // Filed on a shelf, its edit waiting for room on the server.
        bool editWaits;
        const char *summary;
        CardTab tab;
        bool sorting;
        const char *stays;
    };
    const Case cases[] = {
        {"refused", false, AIState::LocalOnly, false, "1 copied today · 0 filed",
         CardTab::staysHere(false), false, "stays on this device"},
        {"pending while held", true, AIState::Pending, false, "1 copied today · 0 filed",
         CardTab::staysHere(true), false, "stays here until you sign in"},
        {"ordinary pending", false, AIState::Pending, false, "1 copied today · 0 filed · 1 sorting",
         CardTab::sorting(), true, ""},
        {"filed, its edit waiting for room", false, AIState::Done, true, "1 copied today · 1 filed",
         CardTab::staysHere(false), false, "stays on this device"},
        {"filed, its edit waiting for room while held", true, AIState::Done, true,
         "1 copied today · 1 filed", CardTab::staysHere(false), false, "stays on this device"},
    };
    SourceName names;
    for (const Case &test : cases) {
        HeldLibrary hold;
        hold.setHeld(test.held);
        const DisplayContext display{names, usEnglish(), {}, &hold};
        Clip stored = clipOf(ClipKind::Text, QStringLiteral("a note to file"));
        stored.aiState = test.stored;
        if (test.editWaits) {
            stored.collection = Collection::Ideas;
            stored.roomRefusedAt = testNow();
        }
        // What the library's summary counts: a refused clip is no longer pending.
        TodaySummary today;
        today.captured = 1;
        today.filed = stored.collection ? 1 : 0;
        today.sorting = stored.aiState == AIState::Pending ? 1 : 0;

        EXPECT_EQ(TodayCardRecord::summaryLine(today, display), QString::fromUtf8(test.summary))
            << test.name;
        EXPECT_EQ(CardTab::of(stored, display), test.tab) << test.name;
        const ClipDisplay strings(stored, testNow(), display);
        EXPECT_EQ(strings.sorting, test.sorting) << test.name;
        EXPECT_EQ(strings.stays(), QString::fromUtf8(test.stays)) << test.name;
    }
}

} // namespace
