/*
 * Checks how ShelfLine picks what the inspector's shelf line shows, and how it builds the shelf
 * menu. Each row of a table starts from the same plain text clip, applies one change, and says
 * whether editing is allowed and which Case ShelfLine::of must return. The display passed along is
 * built from a fake application index and US English. Two further tests follow one clip as its
 * filing passes from a site rule to the user's own choice, and check the menu's entries, their
 * order and their check marks.
 */
#include "ui/inspector/ShelfLine.h"

#include "common/QtPrinters.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"

#include <gtest/gtest.h>

using Case = ShelfLine::Case;

namespace {

// One row of the table: name is both the test's suffix and what gtest prints; change edits the
// clip before the check; editing is the flag given to ShelfLine::of; expected is the Case it must
// return.
struct LineCase
{
    const char *name;
    friend void PrintTo(const LineCase &c, std::ostream *out) { *out << c.name; }
    std::function<void(Clip &)> change;
    bool editing;
    Case expected;
};

class ShelfLineCases : public testing::TestWithParam<LineCase>
{};

TEST_P(ShelfLineCases, FirstMatchingCaseDecides)
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("Words"));
    // Every row starts from the same text clip, so a row only names what differs from it.
    GetParam().change(clip);
    FakeApplicationIndex applications;
    SourceName names(&applications);
    // The display is built after the change, so it sees the changed clip.
    const ClipDisplay display(clip, testNow(), DisplayContext{names, usEnglish(), {}});
    EXPECT_EQ(ShelfLine::of(clip, display, GetParam().editing), GetParam().expected);
}

// The rows fix the order of the cases. A sensitive clip gives Nothing even with a shelf and
// editing. A temporary clip gives Temporary unless it is also sensitive. An image gives Nothing. A
// pending sort gives Sorting over a user's shelf. Without editing, a shelf shows as Shelf and no
// shelf as Nothing; editing without a shelf gives Menu.
INSTANTIATE_TEST_SUITE_P(
    Table, ShelfLineCases,
    testing::Values(LineCase{"SecretWithShelfAndEditing",
                             [](Clip &c) {
                                 c.sensitive = SensitiveReason::Otp;
                                 c.collection = Collection::Tools;
                             },
                             true, Case::Nothing},
                    LineCase{"TemporaryEvenWithEditing", [](Clip &c) { c.tier = Tier::Ephemeral; },
                             true, Case::Temporary},
                    LineCase{"TemporarySecret",
                             [](Clip &c) {
                                 c.tier = Tier::Ephemeral;
                                 c.sensitive = SensitiveReason::Otp;
                             },
                             true, Case::Nothing},
                    LineCase{"LocalImage", [](Clip &c) { c.kind = ClipKind::Image; }, true,
                             Case::Nothing},
                    LineCase{"SortingWithUserShelf",
                             [](Clip &c) {
                                 c.aiState = AIState::Pending;
                                 c.userCollection = Collection::Ideas;
                             },
                             true, Case::Sorting},
                    LineCase{"ReadOnlyWithoutShelf", [](Clip &) {}, false, Case::Nothing},
                    LineCase{"ReadOnlyWithShelf", [](Clip &c) { c.collection = Collection::Ideas; },
                             false, Case::Shelf},
                    LineCase{"EditableWithoutShelf", [](Clip &) {}, true, Case::Menu}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShelfLineTest, RuleFiledClipOffersUndoUntilTheUserChooses)
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://shop.example"));
    clip.collection = Collection::Shop;
    clip.ruleSite = QStringLiteral("shop.example");
    // With only the rule's collection set, the credit names the rule's site and the undo is
    // offered.
    EXPECT_EQ(ShelfLine::filedBy(clip), QStringLiteral("· your rule for shop.example"));
    EXPECT_TRUE(ShelfLine::offersRuleUndo(clip));
    // 9 is the count of shelf entries alone, from Read to Shop, as the menu test below shows.
    EXPECT_EQ(ShelfLine::menu(clip).size(), 9);

    // Once the user picks a shelf, that choice outranks the rule: the credit moves to the user,
    // the undo goes away and the menu grows by two.
    clip.userCollection = Collection::Read;
    EXPECT_EQ(ShelfLine::filedBy(clip), QStringLiteral("· by you"));
    EXPECT_FALSE(ShelfLine::offersRuleUndo(clip));
    const QList<ShelfLine::MenuEntry> menu = ShelfLine::menu(clip);
    // 11 = the 9 shelves + a divider at index 9 + an entry at index 10 that hands the choice back.
    ASSERT_EQ(menu.size(), 11);
    EXPECT_EQ(menu[9].type, ShelfLine::MenuEntry::Type::Divider);
    EXPECT_EQ(menu[10].type, ShelfLine::MenuEntry::Type::LetDecide);
    EXPECT_EQ(menu[10].label, QStringLiteral("Let Quillmoor Decide"));
    // The entry carries no shelf; choosing it reaches the host as an empty shelf, as the editing
    // tests check.
    EXPECT_EQ(menu[10].shelf, std::nullopt);
}

TEST(ShelfLineTest, MenuListsEveryShelfInOrderAndChecksOnlyTheClipsOwn)
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("Words"));
    QList<ShelfLine::MenuEntry> menu = ShelfLine::menu(clip);
    ASSERT_EQ(menu.size(), 9);
    EXPECT_EQ(menu.first().shelf, Collection::Read);
    EXPECT_EQ(menu.last().shelf, Collection::Shop);
    // A clip with no collection has no entry checked.
    EXPECT_TRUE(std::none_of(menu.begin(), menu.end(), [](const auto &e) { return e.checked; }));

    clip.collection = Collection::Code;
    menu = ShelfLine::menu(clip);
    // Only Code's entry may be checked; the label is streamed so a failure names the entry.
    for (const ShelfLine::MenuEntry &entry : menu)
        EXPECT_EQ(entry.checked, entry.shelf == Collection::Code) << entry.label.toStdString();
    EXPECT_EQ(ShelfLine::menuAccessibleName(clip),
              QStringLiteral("Shelf: Code. Move to another shelf"));
}

} // namespace
