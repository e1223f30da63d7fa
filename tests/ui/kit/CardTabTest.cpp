/*
 * Tests CardTab::of, which picks the tab shown on a clip's card from the clip and the display
 * context, and also tests CardTab's words and equality. Each case starts from a finished URL clip
 * with a fixed creation time and changes a few fields. A per-case HeldLibrary is attached to the
 * display of a KitDesk. The cases fix the precedence of the rules: secrets and files get no tab
 * even with a shelf, a user shelf beats the server's, and a kept pending agent run is sorting. A
 * held library turns a shelf-less pending clip into "stays here until you sign in".
 */
#include "ui/clipkit/CardTab.h"

#include "KitDesk.h"

#include <gtest/gtest.h>

namespace {

Clip clipWith(const std::function<void(Clip &)> &change)
{
    Clip clip;
    // A fixed instant keeps every case independent of the current time.
    clip.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    clip.kind = ClipKind::Url;
    clip.text = QStringLiteral("https://example.com");
    clip.aiState = AIState::Done;
    // The change runs last, so each case can override any default above.
    change(clip);
    return clip;
}

struct CardTabCase
{
    const char *name;
    Clip clip;
    CardTab expected;
    // The library is held until the user signs in.
    bool held = false;
};

class CardTabCases : public testing::TestWithParam<CardTabCase>
{};

TEST_P(CardTabCases, PicksTheFirstRuleThatApplies)
{
    KitDesk desk;
    HeldLibrary held;
    held.setHeld(GetParam().held);
    // display.held points at the local held, which lives until the end of the test body.
    desk.display.held = &held;
    EXPECT_EQ(CardTab::of(GetParam().clip, desk.display), GetParam().expected);
}

const CardTabCase tabCases[] = {
    {"ServerShelf", clipWith([](Clip &c) { c.collection = Collection::Read; }),
     CardTab::onShelf(Collection::Read)},
    {"UserShelfWins", clipWith([](Clip &c) {
         c.collection = Collection::Read;
         c.userCollection = Collection::Tools;
     }),
     CardTab::onShelf(Collection::Tools)},
    {"SecretWithShelf", clipWith([](Clip &c) {
         c.collection = Collection::Code;
         c.sensitive = SensitiveReason::ApiKey;
     }),
     CardTab::none()},
    {"FileWithShelf", clipWith([](Clip &c) {
         c.kind = ClipKind::File;
         c.userCollection = Collection::Reference;
     }),
     CardTab::none()},
    {"PendingAgentRun", clipWith([](Clip &c) {
         c.origin = ClipOrigin::Agent;
         c.aiState = AIState::Pending;
     }),
     CardTab::none()},
    {"PendingKeptAgentRun", clipWith([](Clip &c) {
         c.origin = ClipOrigin::Agent;
         c.aiState = AIState::Pending;
         c.kept = true;
     }),
     CardTab::sorting()},
    {"AgentRunOnAShelf", clipWith([](Clip &c) {
         c.origin = ClipOrigin::Agent;
         c.collection = Collection::Prompts;
     }),
     CardTab::onShelf(Collection::Prompts)},
    {"Pending", clipWith([](Clip &c) { c.aiState = AIState::Pending; }), CardTab::sorting()},
    {"PendingWithShelf", clipWith([](Clip &c) {
         c.aiState = AIState::Pending;
         c.collection = Collection::Shop;
     }),
     CardTab::onShelf(Collection::Shop)},
    {"Done", clipWith([](Clip &c) { c.aiState = AIState::Done; }), CardTab::none()},
    {"Failed", clipWith([](Clip &c) { c.aiState = AIState::Failed; }), CardTab::none()},
    {"LocalOnly", clipWith([](Clip &c) { c.aiState = AIState::LocalOnly; }),
     CardTab::staysHere(false)},
    {"LocalOnlySecret", clipWith([](Clip &c) {
         c.aiState = AIState::LocalOnly;
         c.sensitive = SensitiveReason::Otp;
     }),
     CardTab::none()},
    {"PendingWhileHeld", clipWith([](Clip &c) { c.aiState = AIState::Pending; }),
     CardTab::staysHere(true), true},
    {"PendingWithShelfWhileHeld", clipWith([](Clip &c) {
         c.aiState = AIState::Pending;
         c.collection = Collection::Shop;
     }),
     CardTab::onShelf(Collection::Shop), true},
    {"LocalOnlyWhileHeld", clipWith([](Clip &c) { c.aiState = AIState::LocalOnly; }),
     CardTab::staysHere(false), true},
};

INSTANTIATE_TEST_SUITE_P(Clips, CardTabCases, testing::ValuesIn(tabCases),
                         [](const testing::TestParamInfo<CardTabCase> &info) {
                             return info.param.name;
                         });

TEST(CardTab, Words)
{
    EXPECT_EQ(CardTab::onShelf(Collection::Shop).words(), QStringLiteral("Shopping"));
    EXPECT_EQ(CardTab::sorting().words(), QString::fromUtf8("Sorting…"));
    EXPECT_EQ(CardTab::none().words(), std::nullopt);
    EXPECT_EQ(CardTab::staysHere(false).words(), QStringLiteral("Stays on this device"));
    EXPECT_EQ(CardTab::staysHere(true).words(), QStringLiteral("Stays here until you sign in"));
}

TEST(CardTab, EqualityComparesTheShelf)
{
    // Equality distinguishes shelves, kinds and the staysHere flag, and a default-constructed tab
    // equals none().
    EXPECT_NE(CardTab::onShelf(Collection::Read), CardTab::onShelf(Collection::Ideas));
    EXPECT_NE(CardTab::onShelf(Collection::Read), CardTab::sorting());
    EXPECT_EQ(CardTab(), CardTab::none());
    EXPECT_NE(CardTab::staysHere(false), CardTab::staysHere(true));
}

} // namespace
