/*
 * Lays out the library grid. Static helpers choose a column count for an area width and size the
 * grid and the side column; the constructor stacks an optional strip, then each section's label
 * and its cards row by row, recording the cells from top to bottom. cellAt and cellsBetween rely
 * on that order to bisect by vertical position, while cellOf scans for an id.
 */
#include "ui/librarywindow/model/GridGeometry.h"

#include <algorithm>
#include <cmath>

int GridGeometry::columns(qreal areaWidth, bool side)
{
    // One extra spacing accounts for n cards needing only n - 1 gaps, e.g. with card width 200,
    // spacing 10 and no insets or side, width 620 gives 630 / 210 = 3 columns; at least one column
    // even when too narrow.
    const qreal room = areaWidth - (side ? sideAllowance : 0) - 2 * sideInset + columnSpacing;
    return std::max(1, int(std::floor(room / (cardWidth + columnSpacing))));
}

qreal GridGeometry::width(int columns)
{
    return columns * cardWidth + (columns - 1) * columnSpacing + 2 * sideInset;
}

qreal GridGeometry::sideWidth(qreal areaWidth, qreal gridWidth)
{
    // The side takes what the grid leaves, held between minimumSide and maximumSide.
    return std::clamp(areaWidth - gridWidth, minimumSide, maximumSide);
}

GridGeometry::GridGeometry(const QList<ClipSection> &sections, int columns, qreal stripHeight,
                           qreal labelHeight)
    : m_columns(std::max(1, columns))
{
    const qreal inner = width(m_columns) - 2 * sideInset;
    qreal y = topInset;
    bool first = true;
    // blockSpacing goes only between blocks, never above the first.
    const auto nextBlock = [&y, &first] {
        if (!first)
            y += blockSpacing;
        first = false;
    };
    if (stripHeight > 0) {
        nextBlock();
        m_strip = QRectF(sideInset, y, inner, stripHeight);
        y += stripHeight;
    }
    for (int s = 0; s < sections.size(); ++s) {
        nextBlock();
        m_labels.append({QRectF(sideInset, y, inner, labelHeight), s});
        y += labelHeight + labelSpacing;
        const QList<ClipItem> &items = sections[s].items;
        for (int i = 0; i < items.size(); ++i) {
            const int row = i / m_columns;
            const int column = i % m_columns;
            const QRectF rect(sideInset + column * (cardWidth + columnSpacing),
                              y + row * (cardHeight + rowSpacing), cardWidth, cardHeight);
            m_cells.append({rect, items[i].id(), s, i});
        }
        // Ceiling division: 7 items in 3 columns make 3 rows; an empty section adds only its
        // label.
        const int rows = int((items.size() + m_columns - 1) / m_columns);
        if (rows > 0)
            y += rows * cardHeight + (rows - 1) * rowSpacing;
    }
    m_height = y + bottomInset;
}

int GridGeometry::cellAt(QPointF point) const
{
    // A zero-height band picks the cells whose row spans the point's height; contains then checks
    // the horizontal position.
    const auto [from, to] = cellsBetween(point.y(), point.y());
    for (int i = from; i < to; ++i) {
        if (m_cells[i].rect.contains(point))
            return i;
    }
    return -1;
}

int GridGeometry::cellOf(const QString &id) const
{
    const auto found = std::find_if(m_cells.begin(), m_cells.end(),
                                    [&id](const Cell &cell) { return cell.id == id; });
    // -1 when no cell has the id.
    return found == m_cells.end() ? -1 : int(found - m_cells.begin());
}

std::pair<int, int> GridGeometry::cellsBetween(qreal top, qreal bottom) const
{
    // Cells stand in rows from top to bottom, so both ends are found by bisection.
    const auto begin =
        std::partition_point(m_cells.begin(), m_cells.end(),
                             [top](const Cell &cell) { return cell.rect.bottom() < top; });
    const auto end = std::partition_point(
        begin, m_cells.end(), [bottom](const Cell &cell) { return cell.rect.top() <= bottom; });
    return {int(begin - m_cells.begin()), int(end - m_cells.begin())};
}
