/*
 * Tests the DividerTabItems builders, which turn a map of hit counts and the current scope into
 * leading and trailing tab items. It also tests the DividerTabs strip, which shows those items in
 * a horizontally scrolling area with an arrow at each end. Builder results are flattened by
 * titles() into strings so whole lists compare at once. The widget tests build the strip from
 * fixed counts with motion reduced, then check when arrows appear, where arrows and clicks scroll,
 * the spring on selection, the pressed look, accessible names and tab heights.
 */
#include "ui/clipkit/DividerTabs.h"

#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "ui/clipkit/DividerTab.h"
#include "ui/kit/DividerArrow.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using DividerTabItems::Counts;

// A present count is appended even when it is zero ("All clips 0"), since only an empty optional
// is skipped; title "Read" with count 3 and unread gives "Read 3 •".
QStringList titles(const QList<DividerTabs::Item> &items)
{
    QStringList result;
    for (const DividerTabs::Item &item : items) {
        QString text = item.title;
        if (item.count)
            text += u' ' + QString::number(*item.count);
        if (item.unread)
            text += QStringLiteral(" •");
        result.append(text);
    }
    return result;
}

// One builder case: the counts map and current scope fed to library(), whether empty scopes are
// hidden, and the titles expected on each side.
struct BuilderCase
{
    const char *name;
    Counts counts;
    LibraryScope current;
    bool hideEmpty;
    QStringList leading;
    QStringList trailing;
};

// Lets gtest print a failing case by its name alone.
void PrintTo(const BuilderCase &c, std::ostream *out)
{
    *out << c.name;
}

class LibraryTabs : public testing::TestWithParam<BuilderCase>
{};

TEST_P(LibraryTabs, ListsTheScopesThatHaveClipsOrAreCurrent)
{
    const BuilderCase &c = GetParam();
    const DividerTabItems::LibraryItems items =
        DividerTabItems::library(c.counts, c.current, c.hideEmpty);
    EXPECT_EQ(titles(items.leading), c.leading);
    EXPECT_EQ(titles(items.trailing), c.trailing);
}

// The nine shelves in the order the builders list them when none are hidden.
const QStringList allShelves{"Read", "Ideas",  "Reference", "Prompts", "Tools",
                             "Code", "Skills", "People",    "Shopping"};

// In zeroPinnedIsNoTab, a pinned count of 0 drops the Pinned tab, while Code with 0 is still
// listed because hideEmpty is false, but without a count; in currentAgentsAlone, agents is kept as
// the current scope though it has no count.
INSTANTIATE_TEST_SUITE_P(
    Builders, LibraryTabs,
    testing::Values(BuilderCase{"emptyLibrary",
                                {},
                                LibraryScope::all(),
                                false,
                                QStringList{"All clips"} + allShelves,
                                {}},
                    BuilderCase{
                        "zeroPinnedIsNoTab",
                        {{"_all", 5}, {"_pinned", 0}, {"read", 3}, {"code", 0}, {"_unread", 2}},
                        LibraryScope::all(),
                        false,
                        {"All clips 5", "Read 3 •", "Ideas", "Reference", "Prompts", "Tools",
                         "Code", "Skills", "People", "Shopping"},
                        {}},
                    BuilderCase{"currentPinnedComesBackWithoutCount",
                                {{"_all", 5}},
                                LibraryScope::pinned(),
                                true,
                                {"All clips 5", "Pinned"},
                                {}},
                    BuilderCase{"hideEmptyKeepsTheCurrentShelf",
                                {{"_all", 4}, {"ideas", 4}, {"_unread", 1}},
                                LibraryScope::shelf(Collection::Shop),
                                true,
                                {"All clips 4", "Ideas 4", "Shopping"},
                                {}},
                    BuilderCase{"trailingInOrder",
                                {{"_all", 9}, {"_unsorted", 2}, {"_agents", 7}, {"_pinned", 1}},
                                LibraryScope::all(),
                                true,
                                {"All clips 9", "Pinned 1"},
                                {"No shelf 2", "From agents 7"}},
                    BuilderCase{"currentAgentsAlone",
                                {{"_unsorted", -1}},
                                LibraryScope::agents(),
                                true,
                                {"All clips"},
                                {"From agents"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Index 9 of shelves(std::nullopt, false) is Shopping: All clips sits at 0, followed by the nine
// shelves, with Shopping last.
TEST(DividerTabsBuilders, CapsAreInkQuietInkAndTheShelfTints)
{
    const DividerTabItems::LibraryItems items =
        DividerTabItems::library({{"_pinned", 1}, {"_agents", 1}}, LibraryScope::all(), true);
    EXPECT_EQ(items.leading[0].cap, DividerTabs::Item::neutralCap());
    EXPECT_EQ(items.leading[1].cap, DividerTabs::Item::quietCap());
    EXPECT_EQ(items.trailing[0].cap, DividerTabs::Item::quietCap());
    EXPECT_EQ(DividerTabItems::shelves(std::nullopt, false)[9].cap, TabCap::of(Collection::Shop));
}

TEST(DividerTabsBuilders, HitCountsOfNothingIsAllZero)
{
    // With no clips, only the "_all" key is present, holding 0.
    const Counts counts = DividerTabItems::hitCounts({});
    EXPECT_EQ(counts, (Counts{{"_all", 0}}));
    EXPECT_EQ(titles(DividerTabItems::shelves(counts, true)), QStringList{"All clips 0"});
}

// A clip with a user shelf is counted under that shelf, not its own collection; a clip with
// neither counts only toward "_all", giving 3 in all.
TEST(DividerTabsBuilders, HitCountsTakeTheUsersShelfFirst)
{
    Clip filed;
    filed.collection = Collection::Code;
    filed.userCollection = Collection::Tools;
    Clip serverOnly;
    serverOnly.collection = Collection::Code;
    const Clip unsorted;
    const Counts counts = DividerTabItems::hitCounts({filed, serverOnly, unsorted});
    EXPECT_EQ(counts, (Counts{{"_all", 3}, {"tools", 1}, {"code", 1}}));
    EXPECT_EQ(titles(DividerTabItems::shelves(counts, true)),
              (QStringList{"All clips 3", "Tools 1", "Code 1"}));
    // Without counts, hiding empty scopes leaves only All clips, with no number.
    EXPECT_EQ(titles(DividerTabItems::shelves(std::nullopt, true)), QStringList{"All clips"});
}

class DividerTabsWidget : public testing::Test
{
protected:
    // Motion is reduced by default, so tests see selection and scroll changes at once unless they
    // turn motion back on.
    void SetUp() override
    {
        const DividerTabItems::LibraryItems items =
            DividerTabItems::library({{"_all", 120}, {"read", 4}, {"_unread", 1}, {"_agents", 3}},
                                     LibraryScope::all(), false);
        strip.setItems(items.leading, items.trailing);
        strip.setReduceMotion(true);
    }

    // The full width of the tab row, used to size the strip so that its tabs just fit.
    int contentWidth() const { return strip.scrollArea()->widget()->minimumSizeHint().width(); }

    void showAt(int width)
    {
        strip.resize(width, strip.sizeHint().height());
        strip.show();
        ASSERT_TRUE(eventuallyExposed(&strip));
    }

    // A tab is in view only if it lies wholly inside the viewport; right() is left plus width
    // minus one, hence the strict comparison.
    bool tabInView(const LibraryScope &scope) const
    {
        const QWidget *tab = strip.tab(scope);
        const int offset = strip.scrollArea()->horizontalScrollBar()->value();
        return tab->geometry().left() >= offset &&
               tab->geometry().right() < offset + strip.scrollArea()->viewport()->width();
    }

    DividerTabs strip{30, 13};
};

TEST_F(DividerTabsWidget, ArrowsShowOnlyWhenTheTabsOverflowByTwoPixels)
{
    // At exactly the content width, and one pixel short, there are no arrows; only at two pixels
    // short do the arrows appear.
    showAt(contentWidth());
    EXPECT_FALSE(strip.arrowsShown());
    strip.resize(contentWidth() - 1, strip.height());
    EXPECT_FALSE(strip.arrowsShown());
    strip.resize(contentWidth() - 2, strip.height());
    EXPECT_TRUE(strip.arrowsShown());
}

// A window that lays the strip across its top whenever it is resized, as the library window
// does: the strip's own widths are known only once the window shows.
class StripHolder : public QWidget
{
public:
    DividerTabs *strip = new DividerTabs(30, 13, this);

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The strip spans the window's full width, 6 pixels down, at its preferred height.
        strip->setGeometry(0, 6, width(), strip->sizeHint().height());
    }
};

// The arrows are decided from the widths the strip has once shown, without waiting for the
// window's first resize.
TEST(DividerTabsFirstShow, ArrowsAreDecidedFromTheShownWidths)
{
    // spare is the window width minus the content width; at -1 the overflow is below the two-pixel
    // threshold, so no arrows show.
    struct Case
    {
        const char *name;
        int spare;
        bool arrows;
    } cases[] = {
        {"all fit", 120, false},
        {"fit exactly", 0, false},
        {"overflow by 1", -1, false},
        {"overflow", -120, true},
    };
    const DividerTabItems::LibraryItems items = DividerTabItems::library(
        {{"_all", 120}, {"read", 4}, {"_agents", 3}}, LibraryScope::all(), false);
    for (const Case &c : cases) {
        StripHolder window;
        window.strip->setItems(items.leading, items.trailing);
        const int content = window.strip->scrollArea()->widget()->minimumSizeHint().width();
        window.resize(content + c.spare, 200);
        window.show();
        ASSERT_TRUE(eventuallyExposed(&window)) << c.name;
        // The viewport keeps the full window width even when arrows show, so the arrows lie over
        // the tabs instead of narrowing the view.
        EXPECT_EQ(window.strip->scrollArea()->viewport()->width(), content + c.spare) << c.name;
        EXPECT_EQ(window.strip->arrowsShown(), c.arrows) << c.name;
    }
}

TEST_F(DividerTabsWidget, BothArrowsShowWhileTheTabsOverflowWhereverTheyAreScrolled)
{
    // At 300 pixels the tabs overflow, and both arrows stay shown at the start, middle and end of
    // the scroll range.
    showAt(300);
    QScrollBar *bar = strip.scrollArea()->horizontalScrollBar();
    for (const int value : {bar->minimum(), bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        EXPECT_TRUE(strip.leadingArrowShown()) << value;
        EXPECT_TRUE(strip.trailingArrowShown()) << value;
    }
}

// Within the faint ring an arrow's edge draws, as tabs are much further off.
bool isGround(const QColor &colour)
{
    const QColor ground(0xECE9E3);
    // A pixel counts as ground when no channel differs from it by more than 3.
    return std::max({std::abs(colour.red() - ground.red()),
                     std::abs(colour.green() - ground.green()),
                     std::abs(colour.blue() - ground.blue())}) <= 3;
}

// Nothing lies between the arrows and the tabs: the tabs slide under an arrow, without a
// ground that fades them out.
TEST_F(DividerTabsWidget, TabsSlideUnderTheArrowsWithoutAGroundOverThem)
{
    // A known ground colour lets isGround tell ground pixels apart from tab pixels.
    QPalette ground = strip.palette();
    ground.setColor(QPalette::Window, QColor(0xECE9E3));
    strip.setPalette(ground);
    showAt(300);
    QScrollBar *bar = strip.scrollArea()->horizontalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const QImage image = strip.grab().toImage();
    const int y = image.height() - 3;
    // Scans 40 pixels at each end of a row three pixels above the bottom, with the strip scrolled
    // halfway; one pixel off the ground shows a tab under that arrow.
    for (const int from : {0, image.width() - 40}) {
        bool tabShows = false;
        for (int x = from; x < from + 40; ++x)
            tabShows = tabShows || !isGround(image.pixelColor(x, y));
        EXPECT_TRUE(tabShows) << "beside the arrow at " << from;
    }
}

TEST_F(DividerTabsWidget, AClickedTabIsSelectedAndScrolledIntoView)
{
    showAt(300);
    const LibraryScope shop = LibraryScope::shelf(Collection::Shop);
    ASSERT_FALSE(tabInView(shop));
    QList<LibraryScope> announced;
    QObject::connect(&strip, &DividerTabs::selectionChanged,
                     [&](const LibraryScope &scope) { announced.append(scope); });

    // Scrolls so that the Shopping tab's left edge is 100 pixels inside the viewport, so the click
    // lands on the tab even though it is not yet wholly in view.
    strip.scrollArea()->horizontalScrollBar()->setValue(strip.tab(shop)->geometry().left() - 100);
    QTest::mouseClick(strip.tab(shop), Qt::LeftButton);

    EXPECT_EQ(strip.selection(), shop);
    EXPECT_EQ(announced, QList<LibraryScope>{shop});
    EXPECT_TRUE(static_cast<DividerTab *>(strip.tab(shop))->isChecked());
    EXPECT_FALSE(static_cast<DividerTab *>(strip.tab(LibraryScope::all()))->isChecked());
    EXPECT_TRUE(tabInView(shop));
}

TEST_F(DividerTabsWidget, TheSelectionScrollsWithTheSpringUnlessMotionIsReduced)
{
    strip.setReduceMotion(false);
    showAt(300);
    const LibraryScope agents = LibraryScope::agents();
    // With motion on, the strip has not scrolled yet right after the call; the spring brings the
    // agents tab into view within 2000 ms.
    strip.setSelection(agents);
    EXPECT_FALSE(tabInView(agents));
    EXPECT_TRUE(eventually([&] { return tabInView(agents); }, 2000));
}

// An arrow scrolls until the end tab stands right at the strip's edge, past the row's padding.
TEST_F(DividerTabsWidget, ArrowsScrollUntilTheEndTabStandsAtTheEdge)
{
    showAt(300);
    QScrollBar *bar = strip.scrollArea()->horizontalScrollBar();
    const int visible = strip.scrollArea()->viewport()->width();
    const auto arrows = strip.findChildren<DividerArrow *>();
    ASSERT_EQ(arrows.size(), 2);
    // The test takes the second arrow as the trailing one; afterwards the agents tab's right edge,
    // plus one, meets the viewport's right edge.
    QTest::mouseClick(arrows[1], Qt::LeftButton);
    EXPECT_EQ(strip.tab(LibraryScope::agents())->geometry().right() + 1, bar->value() + visible);
    QTest::mouseClick(arrows[0], Qt::LeftButton);
    EXPECT_EQ(strip.tab(LibraryScope::all())->geometry().left(), bar->value());
    EXPECT_GT(bar->value(), 0) << "the row's padding is scrolled past";
}

// The chosen tab rises on the settling spring and the one left sinks back; with motion
// reduced both change at once.
TEST_F(DividerTabsWidget, TheSelectedTabRisesOnTheSpringUnlessMotionIsReduced)
{
    showAt(contentWidth());
    const LibraryScope read = LibraryScope::shelf(Collection::Read);
    auto *all = static_cast<DividerTab *>(strip.tab(LibraryScope::all()));
    auto *chosen = static_cast<DividerTab *>(strip.tab(read));
    strip.setReduceMotion(false);
    strip.setSelection(read);
    // Right after the call the raise is still below 1, so the tab climbs instead of jumping; it
    // reaches 1 and All clips reaches 0 within 2000 ms.
    EXPECT_LT(chosen->raise(), 1) << "no jump";
    EXPECT_TRUE(eventually([&] { return chosen->raise() == 1 && all->raise() == 0; }, 2000));
    EXPECT_EQ(chosen->height(), 34);

    strip.setReduceMotion(true);
    strip.setSelection(LibraryScope::all());
    EXPECT_EQ(all->raise(), 1);
    EXPECT_EQ(chosen->raise(), 0);
}

TEST_F(DividerTabsWidget, TheTrailingArrowWithoutTrailingTabsGoesToTheLastItem)
{
    // With only shelf items and no trailing tabs, the trailing arrow scrolls to Shopping, the last
    // item.
    strip.setItems(DividerTabItems::shelves(std::nullopt, false));
    showAt(300);
    const auto arrows = strip.findChildren<DividerArrow *>();
    QTest::mouseClick(arrows[1], Qt::LeftButton);
    EXPECT_TRUE(tabInView(LibraryScope::shelf(Collection::Shop)));
}

TEST_F(DividerTabsWidget, APressedTabDrawsItsLabelDimmed)
{
    showAt(contentWidth());
    auto *tab = static_cast<DividerTab *>(strip.tab(LibraryScope::shelf(Collection::Read)));
    const QImage idle = tab->grab().toImage();
    QTest::mousePress(tab, Qt::LeftButton);
    EXPECT_TRUE(tab->isDown());
    const QImage pressed = tab->grab().toImage();
    QTest::mouseRelease(tab, Qt::LeftButton);
    // The images differ, but the pixel near the bottom-left corner is the same, so pressing
    // changes the label and not the tab's edge.
    EXPECT_NE(idle, pressed);
    EXPECT_EQ(idle.pixelColor(2, idle.height() - 2), pressed.pixelColor(2, pressed.height() - 2));
}

TEST_F(DividerTabsWidget, SpeaksItsTabsAndArrows)
{
    const QWidget *read = strip.tab(LibraryScope::shelf(Collection::Read));
    EXPECT_EQ(read->accessibleName(), QStringLiteral("Read"));
    // The description joins the count of 4 and the unread state set up in SetUp.
    EXPECT_EQ(read->accessibleDescription(), QStringLiteral("4, Unread"));
    QStringList arrowNames;
    for (const DividerArrow *arrow : strip.findChildren<DividerArrow *>())
        arrowNames.append(arrow->accessibleName());
    EXPECT_EQ(arrowNames, (QStringList{"First shelf", "Last shelf"}));
}

TEST_F(DividerTabsWidget, TheSelectedTabStandsFourPixelsTaller)
{
    showAt(contentWidth());
    const QWidget *all = strip.tab(LibraryScope::all());
    const QWidget *read = strip.tab(LibraryScope::shelf(Collection::Read));
    // All clips is selected at first, so it stands 34 pixels tall against 30 for Read; their
    // bottoms align, and the strip takes the taller height.
    EXPECT_EQ(all->height(), 34);
    EXPECT_EQ(read->height(), 30);
    EXPECT_EQ(all->geometry().bottom(), read->geometry().bottom());
    EXPECT_EQ(strip.height(), 34);
}

} // namespace
