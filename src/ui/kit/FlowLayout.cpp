/*
 * The static lines() and arrange() do all the placement arithmetic on plain sizes. The QLayout
 * overrides gather item sizes through itemSizes() and pass them in, so sizeHint, heightForWidth
 * and setGeometry agree on every line break. The layout owns its QLayoutItems, and its destructor
 * deletes them.
 */
#include "ui/kit/FlowLayout.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace {

// Fractional sizes that add up to a hair over the width still share a line. For example, items
// totalling 100.3 fit a width of 100.
constexpr qreal tolerance = 0.5;

} // namespace

FlowLayout::FlowLayout(qreal spacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
{}

FlowLayout::~FlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QList<QList<int>> FlowLayout::lines(const QList<QSizeF> &sizes, qreal width, qreal spacing)
{
    QList<QList<int>> result;
    qreal x = 0;
    for (int index = 0; index < sizes.size(); ++index) {
        const qreal w = sizes[index].width();
        // x already holds the spacing after the previous item. With width 100, spacing 10 and
        // widths 60 and 50, x is 70 before the second item, and 70 + 50 > 100.5, so it breaks. The
        // first item of a line never breaks, however wide it is.
        if (result.isEmpty() || (x > 0 && x + w > width + tolerance)) {
            result.append(QList<int>());
            x = 0;
        }
        result.last().append(index);
        x += w + spacing;
    }
    return result;
}

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSizeF> &sizes, qreal width, qreal spacing)
{
    Arrangement result;
    // Frames are indexed by item, not by line, so setGeometry can walk m_items directly.
    result.frames.resize(sizes.size());
    qreal y = 0;
    qreal widest = 0;
    const QList<QList<int>> broken = lines(sizes, width, spacing);
    for (const QList<int> &line : broken) {
        qreal lineHeight = 0;
        for (const int index : line)
            lineHeight = std::max(lineHeight, sizes[index].height());
        qreal x = 0;
        for (const int index : line) {
            // An item wider than the line is cut to it.
            const QSizeF size(std::min(sizes[index].width(), width), sizes[index].height());
            result.frames[index] = QRectF(QPointF(x, y + (lineHeight - size.height()) / 2), size);
            x += size.width() + spacing;
        }
        // The spacing added after the line's last item is taken off again.
        widest = std::max(widest, x - spacing);
        y += lineHeight + spacing;
    }
    // With no items the height is 0, not -spacing.
    const qreal height = broken.isEmpty() ? 0 : y - spacing;
    // With an infinite width, widest is the width of the single line.
    result.size = QSizeF(std::min(width, widest), height);
    return result;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // QList::value returns nullptr for an index out of range, as QLayout expects.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSizeF> FlowLayout::itemSizes() const
{
    QList<QSizeF> sizes;
    sizes.reserve(m_items.size());
    for (const QLayoutItem *item : m_items)
        sizes.append(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

QSizeF FlowLayout::contentSize(qreal width) const
{
    return arrange(itemSizes(), width, m_spacing).size;
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // An infinite width keeps every item on one line, so the hint is the one-line width.
    const QSizeF content = contentSize(std::numeric_limits<qreal>::infinity());
    return QSize(int(std::ceil(content.width())) + margins.left() + margins.right(),
                 int(std::ceil(content.height())) + margins.top() + margins.bottom());
}

// No width of its own: an item wider than the line it is given is cut to that line rather
// than widening whatever holds the layout; only the tallest item's height is needed.
QSize FlowLayout::minimumSize() const
{
    qreal tallest = 0;
    for (const QSizeF &size : itemSizes())
        tallest = std::max(tallest, size.height());
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(),
                 int(std::ceil(tallest)) + margins.top() + margins.bottom());
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // The margins come off before arranging, as they do in setGeometry, so the height matches the
    // placement it predicts.
    const qreal inner = width - margins.left() - margins.right();
    return int(std::ceil(contentSize(inner).height())) + margins.top() + margins.bottom();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const Arrangement arrangement = arrange(itemSizes(), inner.width(), m_spacing);
    for (int index = 0; index < m_items.size(); ++index) {
        const QRectF frame = arrangement.frames[index].translated(inner.topLeft());
        // Positions are rounded and sizes truncated. A frame cut to a fractional line width
        // therefore never grows past it.
        m_items[index]->setGeometry(QRect(QPoint(qRound(frame.x()), qRound(frame.y())),
                                          QSize(int(frame.width()), int(frame.height()))));
    }
}

#include "moc_FlowLayout.cpp"
