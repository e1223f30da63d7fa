/*
 * Checks the today card's layout and its input handling. One test asks TodayCardDrawing for the
 * layout of a busy sample day inside a 320-wide bounds, then checks where rows, section titles,
 * bars and the summary fall. The fixture shows a real card and drives mouse and keyboard on its
 * content widget. The card's open callback appends each opened clip to a list, so every test
 * counts and identifies opens through that list alone.
 */
#include "ui/cards/TodayCard.h"

#include "TodaySamples.h"
#include "common/WindowShown.h"
#include "ui/cards/TodayCardDrawing.h"
#include "ui/kit/KitDesk.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace TodaySamples;

TEST(TodayCardDrawing, RowsSpanTheCardAndStackUnderTheirSections)
{
    KitDesk desk;
    const TodayCardRecord record = TodayCardRecord::of(busyDay(), false, testNow(), desk.display);
    const QRectF bounds(0, 0, 320, 1000);
    const TodayCardDrawing::Layout layout = TodayCardDrawing::layout(record, bounds);
    // The busy sample day is expected to give five rows and three bars; every index below depends
    // on these counts.
    ASSERT_EQ(layout.rows.size(), 5);
    ASSERT_EQ(layout.bars.size(), 3);
    EXPECT_DOUBLE_EQ(layout.rows[0].left(), TodayCardDrawing::fullPadding);
    EXPECT_DOUBLE_EQ(layout.rows[0].right(), 320 - TodayCardDrawing::fullPadding);
    EXPECT_GT(layout.rows[0].top(), layout.sectionTitles[0].bottom());
    // Rows 0 to 2 sit in the first section, so the second section's title must start below row 2.
    EXPECT_GT(layout.sectionTitles[1].top(), layout.rows[2].bottom());
    // Bars come first: the first section title starts below the last bar.
    EXPECT_GT(layout.sectionTitles[0].top(), layout.bars.last().bottom());
    EXPECT_DOUBLE_EQ(layout.height, layout.rows.last().bottom() + TodayCardDrawing::fullPadding);
    EXPECT_EQ(TodayCardDrawing::rowAt(record, bounds, layout.rows[3].center()), 3);
    // The summary area is no row, so rowAt must answer with no index there.
    EXPECT_EQ(TodayCardDrawing::rowAt(record, bounds, layout.summary.center()), std::nullopt);
}

class TodayCardClicks : public testing::Test
{
protected:
    // Recomputes the layout from the card's record and the content widget's current rect, so the
    // point lands on a row the card actually draws. Call it only after the card has been resized
    // and shown, or the rect is not the one clicked.
    QPoint pointIn(qsizetype row, qreal x) const
    {
        const TodayCardDrawing::Layout layout =
            TodayCardDrawing::layout(card.record(), card.content()->rect());
        return QPoint(int(x), int(layout.rows[row].center().y()));
    }

    KitDesk desk;
    TodaySummary today = busyDay();
    QList<Clip> opened;
    // Declared after desk, today and opened, so those members already exist when the card is built
    // from them and its callback captures this.
    TodayCard card{desk.context, today, false, [this](const Clip &clip) { opened.append(clip); }};
};

TEST_F(TodayCardClicks, APressBesideARowsTextOpensItsClipOnce)
{
    card.resize(360, 640);
    card.show();
    ASSERT_TRUE(eventuallyExposed(&card));
    QWidget *inside = card.content();
    // Far right of the second row: past its short title, beside its (absent) stars.
    const QPoint beside = pointIn(1, inside->width() - TodayCardDrawing::fullPadding - 2);
    QTest::mouseClick(inside, Qt::LeftButton, {}, beside);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].id, today.toRead[1].id);
}

TEST_F(TodayCardClicks, NothingOpensOutsideARowOrWhenThePressLeavesIt)
{
    card.resize(360, 640);
    card.show();
    ASSERT_TRUE(eventuallyExposed(&card));
    QWidget *inside = card.content();
    // Each of these must open nothing: a click at (40, 30) above the rows, a press on row 0
    // released over row 2, and a right click on row 0.
    QTest::mouseClick(inside, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mousePress(inside, Qt::LeftButton, {}, pointIn(0, 60));
    QTest::mouseRelease(inside, Qt::LeftButton, {}, pointIn(2, 60));
    QTest::mouseClick(inside, Qt::RightButton, {}, pointIn(0, 60));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(TodayCardClicks, TheKeyboardWalksTheRowsAndOpensOne)
{
    card.resize(360, 640);
    card.show();
    ASSERT_TRUE(eventuallyExposed(&card));
    QWidget *inside = card.content();
    inside->setFocus();
    // Return with nothing moved yet is expected to open row 0, the first reading.
    QTest::keyClick(inside, Qt::Key_Return);
    // Nine Down presses run past all five rows; the single Up and then Space are expected to open
    // row 3, the first skill.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(inside, Qt::Key_Down);
    QTest::keyClick(inside, Qt::Key_Up);
    QTest::keyClick(inside, Qt::Key_Space);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].id, today.toRead[0].id);
    EXPECT_EQ(opened[1].id, today.newSkills[0].id) << "five rows: three to read, two skills";
}

} // namespace
