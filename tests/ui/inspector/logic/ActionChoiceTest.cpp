/*
 * Pins how ActionChoice turns a list of candidate verbs into a lead action and the actions shown
 * beside it, through a table of candidate lists and through clips. When read or install is among
 * the candidates it leads and primary heads the others; otherwise primary leads. Other tests check
 * that a sensitive clip gets primary alone, that candidates never include copy, pin, share or
 * delete, and when a verb shows its icon without a label.
 */
#include "ui/inspector/model/ActionChoice.h"

#include "common/QtPrinters.h"
#include "present/PresentFixtures.h"

#include <gtest/gtest.h>

using Action = ClipVerb::Action;

namespace {

// Built once and compared by value with ActionChoice's output; open, markdown and install carry a
// payload that takes part in that comparison.
const ClipVerb primary(Action::Primary);
const ClipVerb read(Action::Read);
const ClipVerb toggleRead(Action::ToggleRead);
const ClipVerb keep(Action::Keep);
const ClipVerb open =
    ClipVerb::open(QUrl(QStringLiteral("https://a.org")), QStringLiteral("a.org"));
const ClipVerb markdown = ClipVerb::markdownLink(QStringLiteral("[a](https://a.org)"));
const ClipVerb install = ClipVerb::installSkill({QStringLiteral("ada"), QStringLiteral("tools")});

struct ChoiceCase
{
    const char *name;
    // Prints only the case name, so a failing row is named in gtest's output instead of dumped as
    // bytes.
    friend void PrintTo(const ChoiceCase &c, std::ostream *out) { *out << c.name; }
    QList<ClipVerb> candidates;
    ClipVerb lead;
    QList<ClipVerb> others;
};

class Choices : public testing::TestWithParam<ChoiceCase>
{};

TEST_P(Choices, PickTheLeadAndAtMostTwoOthers)
{
    const ActionChoice choice = ActionChoice::from(GetParam().candidates);
    EXPECT_EQ(choice.lead, GetParam().lead);
    EXPECT_EQ(choice.others, GetParam().others);
}

// ReadLeads: toggleRead and markdown are left out of the others. PrimaryLeads: keep falls off
// after open and markdown. InstallKeepsThreeOthers is the one row expecting three others, keep
// after open. An empty list still leads with primary.
INSTANTIATE_TEST_SUITE_P(
    Table, Choices,
    testing::Values(
        ChoiceCase{"ReadLeads", {read, toggleRead, open, markdown}, read, {primary, open}},
        ChoiceCase{"InstallLeads", {install, open, markdown}, install, {primary, open}},
        ChoiceCase{
            "InstallKeepsThreeOthers", {open, keep, install}, install, {primary, open, keep}},
        ChoiceCase{"PrimaryLeads", {open, markdown, keep}, primary, {open, markdown}},
        ChoiceCase{"Nothing", {}, primary, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ActionChoiceTest, SecretClipGetsThePrimaryActionAlone)
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://a.org/?token=abc"));
    clip.sensitive = SensitiveReason::ApiKey;
    // Whatever a sensitive link would offer, only primary remains and the others stay empty.
    EXPECT_EQ(ActionChoice::of(clip, true), (ActionChoice{primary, {}}));
}

TEST(ActionChoiceTest, CandidatesLeaveOutCopyPinShareAndDelete)
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://a.org"));
    for (const ClipVerb &verb : ActionChoice::candidates(clip, true)) {
        EXPECT_NE(verb.action(), Action::CopyText);
        EXPECT_NE(verb.action(), Action::Pin);
        EXPECT_NE(verb.action(), Action::Share);
        EXPECT_NE(verb.action(), Action::Delete);
    }
    EXPECT_FALSE(ActionChoice::candidates(clip, true).isEmpty());
}

TEST(ActionChoiceTest, PrimaryBesideAnotherLeadShowsItsSymbolAlone)
{
    const ActionChoice readLed = ActionChoice::from({read, open});
    // With read leading, primary shows its symbol alone; open does so only when the second
    // argument is true, and never as the only candidate.
    EXPECT_TRUE(readLed.iconOnly(primary, false));
    EXPECT_FALSE(readLed.iconOnly(open, false));
    EXPECT_TRUE(readLed.iconOnly(open, true));
    EXPECT_FALSE(ActionChoice::from({open}).iconOnly(open, false));
}

} // namespace
