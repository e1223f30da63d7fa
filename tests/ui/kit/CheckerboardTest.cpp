/*
 * Checks Checkerboard::filledCells. It fills alternate 5 px cells starting at the top-left, with
 * edge cells kept whole, and returns no cells for empty or negative sizes.
 */
#include "ui/kit/Checkerboard.h"

#include <gtest/gtest.h>

namespace {

TEST(Checkerboard, twelveBySevenFillsEveryOtherCellFromTheTopLeft)
{
    const QList<QRectF> expected{QRectF(0, 0, 5, 5), QRectF(10, 0, 5, 5), QRectF(5, 5, 5, 5)};
    EXPECT_EQ(Checkerboard::filledCells(QSizeF(12, 7)), expected);
}

TEST(Checkerboard, emptyAreaHasNoCells)
{
    EXPECT_TRUE(Checkerboard::filledCells(QSizeF(0, 7)).isEmpty());
    EXPECT_TRUE(Checkerboard::filledCells(QSizeF(12, -1)).isEmpty());
}

} // namespace
