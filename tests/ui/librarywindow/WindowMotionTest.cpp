/*
 * Checks the library window's spring motions: the selected card's lift, the grid scrolling to the
 * selection, the side column sliding in and out, and the copied capsule rising and sinking. Time
 * moves only on the library's manual clock through pass(), which waits until each spring moving
 * before or after the advance has drawn a frame, so readings after it match the clock. Turning
 * reduced motion on partway through a test checks that the same change then lands at once.
 */
#include "WindowFixture.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/kit/HUDLabel.h"
#include "ui/librarywindow/SideColumn.h"
#include "ui/librarywindow/SpringMotion.h"

#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The window with motion allowed; time moves on the library's clock, and the next frame of
// each spring on its way places the widgets where the clock says.
class WindowMotionTest : public WindowFixture
{
public:
    WindowMotionTest() { ticker.setReduceMotion(false); }

    // Springs moving before the advance and those moving after it are both collected, so a spring
    // that the advance brings to rest, or one it sets moving, is still waited on; a spring in both
    // lists gets two spies, and both must fire.
    void pass(std::chrono::milliseconds time)
    {
        QList<SpringMotion *> moving = movingSprings();
        library.clock->advance(time);
        moving += movingSprings();
        std::vector<std::pair<QPointer<SpringMotion>, std::unique_ptr<QSignalSpy>>> frames;
        for (SpringMotion *motion : moving)
            frames.emplace_back(motion, std::make_unique<QSignalSpy>(motion, &SpringMotion::moved));
        // The spies attach after the clock moves, so only a frame drawn at the new time counts; a
        // null QPointer means the spring was deleted and is no longer waited on.
        ASSERT_TRUE(eventually([&] {
            return std::all_of(frames.cbegin(), frames.cend(), [](const auto &frame) {
                return !frame.first || frame.second->count() > 0;
            });
        }));
    }

    // Idle springs are left out because they draw no frame and would stall pass() until eventually
    // gives up.
    QList<SpringMotion *> movingSprings() const
    {
        QList<SpringMotion *> moving;
        for (SpringMotion *motion : window->findChildren<SpringMotion *>())
            if (motion->isMoving())
                moving.append(motion);
        return moving;
    }

    // Longer than any of the window's springs takes to settle.
    void settleMotion() { pass(1500ms); }

    Clip addOld(const QString &text)
    {
        return add(text, [](Clip &clip) { clip.createdAt = clip.createdAt.addDays(-2); });
    }
};

// Lift runs from 0 at rest to 1 when raised; a selection change starts each spring from the lift
// the card has now, so values read right after setSelected are unchanged.
TEST_F(WindowMotionTest, TheSelectedCardSpringsUpFromWhereItStoodAndTheOneBeforeItDown)
{
    const Clip a = addOld(QStringLiteral("a"));
    const Clip b = addOld(QStringLiteral("b"));
    open();
    state().setSelected(a.id);
    EXPECT_EQ(grid().liftOf(a.id), 0) << "it sets off from rest";
    settleMotion();
    EXPECT_EQ(grid().liftOf(a.id), 1);

    state().setSelected(b.id);
    EXPECT_EQ(grid().liftOf(a.id), 1);
    EXPECT_EQ(grid().liftOf(b.id), 0);
    // 60 ms leaves both springs mid-way: b above 0 and a below 1.
    pass(60ms);
    const qreal midway = grid().liftOf(b.id);
    EXPECT_GT(midway, 0);
    EXPECT_LT(grid().liftOf(a.id), 1);
    // Reselecting a turns b's spring round from the lift it had reached instead of snapping it.
    state().setSelected(a.id);
    EXPECT_EQ(grid().liftOf(b.id), midway) << "a card caught mid-way falls from where it is";
    settleMotion();
    EXPECT_EQ(grid().liftOf(a.id), 1);
    EXPECT_EQ(grid().liftOf(b.id), 0);

    // With reduced motion the new lifts hold as soon as setSelected returns, with no pass.
    ticker.setReduceMotion(true);
    state().setSelected(b.id);
    EXPECT_EQ(grid().liftOf(a.id), 0);
    EXPECT_EQ(grid().liftOf(b.id), 1);
}

// Forty clips overflow the 700-pixel-high window, so the scroll bar has a range; the first one
// added lies out of view.
TEST_F(WindowMotionTest, TheGridScrollsToTheSelectionAlongASpringOrAtOnce)
{
    QList<Clip> clips;
    for (int index = 0; index < 40; ++index)
        clips.append(addOld(QStringLiteral("clip %1").arg(index)));
    open();
    QScrollBar *bar = grid().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const Clip &oldest = clips.first();
    state().setSelected(oldest.id);
    EXPECT_EQ(bar->value(), 0) << "no jump";
    // scrollTarget is where the spring is heading; the bar starts at 0 and only reaches the target
    // once motion settles.
    const int target = grid().scrollTarget();
    EXPECT_GT(target, 0);
    settleMotion();
    EXPECT_EQ(bar->value(), target);
    EXPECT_TRUE(grid().viewport()->rect().contains(grid().cardRect(idOf(oldest))));

    // With reduced motion the scroll lands within setSelected, so the last clip's card is in view
    // without a pass.
    ticker.setReduceMotion(true);
    state().setSelected(clips.last().id);
    EXPECT_TRUE(grid().viewport()->rect().contains(grid().cardRect(idOf(clips.last()))));
}

TEST_F(WindowMotionTest, TheSideColumnSlidesInFromTheTrailingEdgeAndOutAgain)
{
    const Clip a = addOld(QStringLiteral("a"));
    const Clip b = addOld(QStringLiteral("b"));
    open();
    SideColumn *side = view().side();
    EXPECT_FALSE(side->isVisible());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centreOf(a));
    ASSERT_TRUE(side->isVisible());
    // The column starts one column width to the right of the grid, at grid width + column width,
    // and slides left until its x equals the grid width.
    EXPECT_EQ(side->x(), grid().width() + side->width()) << "starts beyond the grid's row";
    settleMotion();
    EXPECT_EQ(side->x(), grid().width());

    // Another clip's card slides in within the column.
    state().setSelected(b.id);
    // entry runs from 0 to 1 as the new card slides in; at 0 the card's left edge sits at the
    // column's right edge less the card's left shadow margin, with one pixel of slack.
    EXPECT_EQ(side->entry(), 0);
    EXPECT_GE(side->pulledCard()->geometry().left(),
              side->width() - IndexCard::shadowMargins().left() - 1);
    settleMotion();
    EXPECT_EQ(side->entry(), 1);

    // Leaving, the column keeps its card until it is out of sight.
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_TRUE(side->isVisible());
    EXPECT_NE(side->pulledCard(), nullptr);
    // Once the slide out ends, the column hides and drops its pulled card together.
    settleMotion();
    EXPECT_FALSE(side->isVisible());
    EXPECT_EQ(side->pulledCard(), nullptr);
}

TEST_F(WindowMotionTest, CopiedRisesFromTheCardsFootAndSinksBackWhenTheFlashEnds)
{
    const Clip clip = addOld(QStringLiteral("meet at the north gate"));
    open();
    state().setSelected(clip.id);
    settleMotion();
    SideColumn *side = view().side();
    // Return on the grid copies the selected clip, which starts the capsule's rise from 0.
    QTest::keyClick(&grid(), Qt::Key_Return);
    EXPECT_EQ(side->capsuleRise(), 0);
    // A full second is enough for the rise to reach 1.
    pass(1000ms);
    EXPECT_EQ(side->capsuleRise(), 1);
    HUDLabel *capsule = side->capsule();
    EXPECT_TRUE(capsule->isVisible());
    const QRect card = side->pulledCard()->cardRect().translated(side->pulledCard()->pos());
    // The pulled card's rect is moved by the card's position into the column's coordinates; the
    // capsule's bottom edge sits capsuleLift pixels above that rect's bottom.
    EXPECT_EQ(capsule->y() + capsule->height(), card.bottom() - SideColumn::capsuleLift);

    // 1000 ms plus 700 ms puts the clock 1.7 s after the copy, past the end of the flash, so the
    // capsule has begun to sink.
    pass(700ms);
    EXPECT_LT(side->capsuleRise(), 1) << "the flash ended at 1.6 s";
    settleMotion();
    EXPECT_FALSE(capsule->isVisible());
}

} // namespace
