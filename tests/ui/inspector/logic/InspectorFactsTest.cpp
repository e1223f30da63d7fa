/*
 * Checks the facts the inspector lists for a clip, each with a type, label and value, through
 * InspectorFacts::of. A Facts helper wraps the application index, source names and a held library
 * into a display at the fixed test time, and finds the first fact of a given type. A table mutates
 * a plain text clip per case and expects a label and value, or no fact at all. Further tests cover
 * the sync fact for clips that stay on the device, when topics can be edited, and the worth fact's
 * rating and accessible name.
 */
#include "ui/inspector/InspectorFacts.h"

#include "common/QtPrinters.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"

#include <gtest/gtest.h>

using Fact = InspectorFacts::Fact;

namespace {

// One source id is known to the fake index; every other id reads as unknown.
struct Facts
{
    FakeApplicationIndex applications;
    SourceName names{&applications};
    HeldLibrary hold;

    Facts()
    {
        applications.names.insert(QStringLiteral("org.gnome.TextEditor"),
                                  QStringLiteral("Text Editor"));
    }

    // Builds the display with US English, no home directory and the hold, then asks for the fact
    // list; editing is passed straight through.
    QList<Fact> of(const Clip &clip, bool editing = false)
    {
        const ClipDisplay display(clip, testNow(), DisplayContext{names, usEnglish(), {}, &hold});
        return InspectorFacts::of(clip, display, names, editing);
    }

    // Returns the first fact of the type in list order, or nullopt when the list has none.
    std::optional<Fact> find(const Clip &clip, Fact::Type type, bool editing = false)
    {
        for (const Fact &fact : of(clip, editing)) {
            if (fact.type == type)
                return fact;
        }
        return std::nullopt;
    }
};

struct FactCase
{
    const char *name;
    friend void PrintTo(const FactCase &c, std::ostream *out) { *out << c.name; }
    // change adjusts the base text clip; a nullopt label and value mean the fact must be absent.
    std::function<void(Clip &)> change;
    Fact::Type type;
    std::optional<QString> label;
    std::optional<QString> value;
};

class FactTexts : public testing::TestWithParam<FactCase>
{};

TEST_P(FactTexts, ReadAsTheyShould)
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("Words"));
    GetParam().change(clip);
    Facts facts;
    const std::optional<Fact> fact = facts.find(clip, GetParam().type);
    // Presence must match whether a value is expected, and the label and value are read only when
    // present.
    ASSERT_EQ(fact.has_value(), GetParam().value.has_value());
    if (!fact)
        return;
    EXPECT_EQ(fact->label, *GetParam().label);
    EXPECT_EQ(fact->value, *GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FactTexts,
    testing::Values(
        FactCase{"CopiedToday", [](Clip &) {}, Fact::Type::Copied, "Copied",
                 "Today, 11:55\u202FAM"},
        FactCase{"CopiedTwiceOnAnotherDay",
                 [](Clip &c) {
                     // Forty days back gives a full date rather than "Today", and the copy count
                     // is appended as "2 times".
                     c.createdAt = testNow().addDays(-40);
                     c.copyCount = 2;
                 },
                 Fact::Type::Copied, "Copied", "Jan 31, 2025, 12:00\u202FPM · 2 times"},
        FactCase{"UnknownSource", [](Clip &c) { c.sourceApp = QStringLiteral("x.unknown"); },
                 Fact::Type::From, "From", "Unknown"},
        FactCase{"KnownSource",
                 [](Clip &c) { c.sourceApp = QStringLiteral("org.gnome.TextEditor"); },
                 Fact::Type::From, "From", "Text Editor"},
        FactCase{"AgentWithoutName", [](Clip &c) { c.origin = ClipOrigin::Agent; },
                 Fact::Type::From, "From", "An agent"},
        FactCase{"AgentExpires",
                 [](Clip &c) {
                     c.origin = ClipOrigin::Agent;
                     // An agent clip expiring three days after the test time reads "in 3 days".
                     c.expiresAt = testNow().addDays(3);
                 },
                 Fact::Type::Expires, "Expires", "in 3 days"},
        FactCase{"KeptAgentClipDoesNotExpire",
                 [](Clip &c) {
                     c.origin = ClipOrigin::Agent;
                     c.expiresAt = testNow().addDays(3);
                     // Kept, the same agent clip lists no expiry.
                     c.kept = true;
                 },
                 Fact::Type::Expires, std::nullopt, std::nullopt},
        FactCase{"PageOfText", [](Clip &c) { c.sourceURL = QStringLiteral("https://www.a.org/p"); },
                 Fact::Type::Link, "Page", "a.org/p"},
        FactCase{"TextWithoutPage", [](Clip &) {}, Fact::Type::Link, std::nullopt, std::nullopt},
        FactCase{"LinkOfALink",
                 [](Clip &c) {
                     c.kind = ClipKind::Url;
                     // A link's own address is its Link fact, shown without the scheme, as the
                     // page is for plain text whose www prefix is also dropped.
                     c.text = QStringLiteral("https://a.org/post");
                 },
                 Fact::Type::Link, "Link", "a.org/post"},
        FactCase{"SecretLinkIsNotShown",
                 [](Clip &c) {
                     c.kind = ClipKind::Url;
                     c.text = QStringLiteral("https://a.org/?key=sk-live-123");
                     // A sensitive clip hides its link and its page alike.
                     c.sensitive = SensitiveReason::ApiKey;
                 },
                 Fact::Type::Link, std::nullopt, std::nullopt},
        FactCase{"SecretPageIsNotShown",
                 [](Clip &c) {
                     c.sourceURL = QStringLiteral("https://a.org/reset?token=abc");
                     c.sensitive = SensitiveReason::PasswordLike;
                 },
                 Fact::Type::Link, std::nullopt, std::nullopt},
        FactCase{"WorthOfANote",
                 [](Clip &c) {
                     c.readingValue = 3;
                     // The Worth fact's value text is empty; rating and reason travel in separate
                     // fields, checked below.
                     c.readingReason = QStringLiteral("Clear");
                 },
                 Fact::Type::Worth, "Worth", ""},
        FactCase{"NoWorthOnALink",
                 [](Clip &c) {
                     c.kind = ClipKind::Url;
                     // A link has no Worth fact even with a reading value set.
                     c.readingValue = 3;
                 },
                 Fact::Type::Worth, std::nullopt, std::nullopt},
        FactCase{"PromptParameters",
                 [](Clip &c) {
                     c.collection = Collection::Prompts;
                     // Parameters after the prompt are joined with two spaces: "--ar 16:9  --v".
                     c.text = QStringLiteral("a cat --ar 16:9 --v");
                 },
                 Fact::Type::Parameters, "Parameters", "--ar 16:9  --v"},
        FactCase{"EmptiedUserTopics",
                 [](Clip &c) {
                     c.tags = {QStringLiteral("cats")};
                     // An empty user topic list hides the server's topics; untouched, server
                     // topics are joined with " · ".
                     c.userTags = QStringList();
                 },
                 Fact::Type::Topics, std::nullopt, std::nullopt},
        FactCase{"ServerTopics",
                 [](Clip &c) {
                     c.tags = {QStringLiteral("cats"), QStringLiteral("dogs")};
                 },
                 Fact::Type::Topics, "Topics", "cats · dogs"}),
    [](const auto &info) { return std::string(info.param.name); });

// A clip that will not reach the server says so among its facts.
TEST(InspectorFactsTest, SaysWhereAClipThatWillNotReachTheServerStays)
{
    struct Case
    {
        const char *name;
        AIState state;
        bool secret;
        bool held;
        // Its edit waits for room on the server.
        bool editWaits;
        std::optional<QString> value;
    };
    // Only a refused clip, a pending clip while held, and a filed clip whose edit waits for room
    // show the fact; a secret shows none even when refused.
    const Case cases[] = {
        {"refused", AIState::LocalOnly, false, false, false,
         QStringLiteral("Stays on this device")},
        {"a secret says so on its own", AIState::LocalOnly, true, false, false, std::nullopt},
        {"pending while held", AIState::Pending, false, true, false,
         QStringLiteral("Stays on this device until you sign in")},
        {"ordinary pending", AIState::Pending, false, false, false, std::nullopt},
        {"filed while held", AIState::Done, false, true, false, std::nullopt},
        {"filed, its edit waiting for room", AIState::Done, false, false, true,
         QStringLiteral("Stays on this device")},
    };
    Facts facts;
    for (const Case &test : cases) {
        // The hold is switched on the shared Facts for each case, so the display built inside find
        // sees it.
        facts.hold.setHeld(test.held);
        Clip clip = clipOf(ClipKind::Text, QStringLiteral("Words"));
        clip.aiState = test.state;
        // Setting roomRefusedAt marks the clip's edit as waiting for room on the server.
        if (test.editWaits)
            clip.roomRefusedAt = clip.createdAt;
        if (test.secret)
            clip.sensitive = SensitiveReason::PasswordLike;
        const std::optional<Fact> fact = facts.find(clip, Fact::Type::Stays);
        EXPECT_EQ(fact ? std::optional(fact->value) : std::nullopt, test.value) << test.name;
        if (fact)
            EXPECT_EQ(fact->label, QStringLiteral("Sync")) << test.name;
    }
}

TEST(InspectorFactsTest, SecretTopicsAreNeverEditable)
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("hunter2"));
    clip.tags = {QStringLiteral("login")};
    Facts facts;
    // In editing mode a topics editor appears; a sensitive clip gets only the read-only Topics
    // fact.
    EXPECT_TRUE(facts.find(clip, Fact::Type::TopicsEditor, true));
    clip.sensitive = SensitiveReason::PasswordLike;
    EXPECT_FALSE(facts.find(clip, Fact::Type::TopicsEditor, true));
    EXPECT_TRUE(facts.find(clip, Fact::Type::Topics, true));
}

TEST(InspectorFactsTest, WorthReadsTheValueAndReason)
{
    Clip clip = clipOf(ClipKind::Markdown, QStringLiteral("# Notes"));
    clip.readingValue = 4;
    clip.readingReason = QStringLiteral("Dense");
    Facts facts;
    const std::optional<Fact> worth = facts.find(clip, Fact::Type::Worth);
    ASSERT_TRUE(worth);
    EXPECT_EQ(worth->rating, 4);
    EXPECT_EQ(worth->reason, QStringLiteral("Dense"));
    // The accessible name combines the rating out of 5 stars with the reason.
    EXPECT_EQ(worth->accessibleName, QStringLiteral("4 of 5 stars. Dense"));
}

} // namespace
