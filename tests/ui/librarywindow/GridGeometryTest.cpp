/*
 * Pins GridGeometry's layout numbers. Sections stack a label over rows of fixed-size cells, an
 * optional offline strip comes before everything, and lookups find cells by point, by id and by
 * vertical band. The expected rects give the spacing: a 20 side inset and a 14 top margin, 266×158
 * cells with a 17 column gap (a 283 pitch) and a 14 row gap. They also give 10 below a label, 18
 * before a following label or after the strip, and 24 at the bottom.
 */
#include "ui/librarywindow/model/GridGeometry.h"

#include <gtest/gtest.h>

namespace {

// Name-based v5 uuids make the ids the same on every run and distinct for each prefix and index.
QList<ClipItem> items(int count, const char *prefix)
{
    QList<ClipItem> made;
    for (int i = 0; i < count; ++i)
        made.append(
            ClipItem(Clip{.id = QUuid::createUuidV5(QUuid(), prefix + QByteArray::number(i))}));
    return made;
}

const qreal label = 16;

TEST(GridGeometryTest, SectionsStackLabelsOverRowsOfCells)
{
    const QList<ClipSection> sections{{.id = QStringLiteral("today"), .items = items(5, "t")},
                                      {.id = QStringLiteral("week"), .items = items(1, "w")}};
    const GridGeometry grid(sections, 3, 0, label);
    ASSERT_EQ(grid.labels().size(), 2);
    ASSERT_EQ(grid.cells().size(), 6);
    // The label spans the row: 3 × 266 + 2 × 17 = 832 wide.
    EXPECT_EQ(grid.labels()[0].rect, QRectF(20, 14, 3 * 266 + 2 * 17, label));
    const qreal firstRow = 14 + label + 10;
    EXPECT_EQ(grid.cells()[0].rect, QRectF(20, firstRow, 266, 158));
    EXPECT_EQ(grid.cells()[2].rect.left(), 20 + 2 * 283);
    EXPECT_EQ(grid.cells()[3].rect.topLeft(), QPointF(20, firstRow + 158 + 14));
    // Five items in three columns make two rows: two cell heights plus one row gap, then 18 before
    // the next label.
    const qreal secondLabel = firstRow + 2 * 158 + 14 + 18;
    EXPECT_EQ(grid.labels()[1].rect.top(), secondLabel);
    EXPECT_EQ(grid.cells()[5].rect.top(), secondLabel + label + 10);
    EXPECT_EQ(grid.height(), secondLabel + label + 10 + 158 + 24);
    EXPECT_EQ(grid.cells()[5].section, 1);
}

TEST(GridGeometryTest, TheOfflineStripComesFirst)
{
    const GridGeometry grid({{.id = QStringLiteral("today"), .items = items(1, "t")}}, 2, 40,
                            label);
    // Two columns give a strip 2 × 266 + 17 = 549 wide. The first label sits 18 below its 40
    // height.
    EXPECT_EQ(grid.strip(), QRectF(20, 14, 2 * 266 + 17, 40));
    EXPECT_EQ(grid.labels()[0].rect.top(), 14 + 40 + 18);
}

TEST(GridGeometryTest, FindsCellsByPointBandAndIdentifier)
{
    const QList<ClipSection> sections{{.id = QStringLiteral("today"), .items = items(40, "t")}};
    const GridGeometry grid(sections, 4, 0, label);
    const GridGeometry::Cell &seventh = grid.cells()[6];
    EXPECT_EQ(grid.cellAt(seventh.rect.center()), 6);
    // Eight past the right edge lands inside the 17-wide gap, which belongs to no cell.
    EXPECT_EQ(grid.cellAt(seventh.rect.topRight() + QPointF(8, 0)), -1) << "the gap between cards";
    EXPECT_EQ(grid.cellOf(seventh.id), 6);
    EXPECT_EQ(grid.cellOf(QStringLiteral("nothing")), -1);
    // The band covers the second row of four, so the half-open range runs over cells 4 to 8,
    // excluding 8.
    const auto [from, to] = grid.cellsBetween(seventh.rect.top(), seventh.rect.bottom());
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 8);
    // A band below the grid gives an empty range.
    const auto [none, noneEnd] = grid.cellsBetween(grid.height() + 10, grid.height() + 20);
    EXPECT_EQ(none, noneEnd);
}

} // namespace
