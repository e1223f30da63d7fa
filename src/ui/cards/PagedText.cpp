/*
 * Shows a text as a stack of text documents, its pages, drawn one below another in a widget that
 * may be only a window onto them; m_shownFrom is how far down the stack the window starts. Pages
 * are appended one by one, or held aside and swapped in together, and restack keeps each page's
 * top and the full height, signalling a change of height so a scroller can size the window. A
 * place in the text is a spot of page and position, turned to and from one offset over the whole
 * text, where the line feed between pages that do not run on counts once. The mouse, keys and menu
 * select and copy across pages, and a drag beyond the seen part asks for scrolling.
 */
#include "ui/cards/PagedText.h"

#include "ui/cards/DrawnText.h"
#include "ui/cards/MarkdownDocument.h"
#include "ui/kit/OffsetTextAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>

namespace {

// While a drag is held beyond the seen part, it scrolls once every this many milliseconds.
constexpr int dragScrollInterval = 50;
// Set on a page whose last line goes on in the next page.
constexpr const char *runsOnProperty = "runsOn";

} // namespace

PagedText::PagedText(QWidget *parent)
    : QWidget(parent)
{
    OffsetTextAccessible::install();
    // Vertically fixed: its height comes from its size hint or is set from outside, not stretched
    // by a layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    // Move events without a button pressed are needed to switch the pointer over links.
    setMouseTracking(true);
}

PagedText::~PagedText() = default;

void PagedText::setRunsOn(QTextDocument &page, bool runsOn)
{
    page.setProperty(runsOnProperty, runsOn);
}

void PagedText::clear()
{
    // Pages held for a later swap are dropped as well as the shown ones.
    m_held.reset();
    m_pages.clear();
    m_tops.clear();
    m_anchor = m_cursor = {};
    setFullHeight(0);
}

void PagedText::setFullHeight(int height)
{
    update();
    // Only a real change of height reaches the geometry and the signal; a repaint is asked for
    // either way, as the pages may have changed.
    if (std::exchange(m_fullHeight, height) != height) {
        updateGeometry();
        emit fullHeightChanged();
    }
}

void PagedText::setShownFrom(int top)
{
    if (std::exchange(m_shownFrom, top) != top)
        update();
}

void PagedText::holdNewPages()
{
    // From here on appended pages go aside until showNewPages, while the pages already shown stay.
    m_held.emplace();
}

void PagedText::showNewPages()
{
    if (!m_held)
        return;
    std::vector<Page> pages = std::move(*m_held);
    // The selection stays: pages set again from the same text are cut at the same places.
    const Spot anchor = m_anchor;
    const Spot cursor = m_cursor;
    // Cleared without a height of none in between, which would lose the place read.
    m_held.reset();
    m_pages.clear();
    m_tops.clear();
    for (Page &page : pages)
        takePage(std::move(page));
    restack(0);
    // A new text may be shorter: a cursor on page 5 when only 3 pages came back is moved to the
    // last position of the last page.
    m_anchor = within(anchor);
    m_cursor = within(cursor);
}

void PagedText::append(Page page)
{
    // A held page is neither stacked nor drawn yet.
    if (m_held) {
        m_held->push_back(std::move(page));
        return;
    }
    // The new page's index is the count before it is taken, so restacking from there leaves the
    // tops above unchanged.
    const qsizetype index = pageCount();
    takePage(std::move(page));
    restack(index);
}

void PagedText::takePage(Page page)
{
    // A picture that arrives changes its page's height, and moves the pages below.
    connect(page->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this, document = page.get()] {
                // The page is looked up at each change, as its index is not fixed; a page still
                // held is not in the list and nothing is restacked.
                const auto at =
                    std::find_if(m_pages.begin(), m_pages.end(),
                                 [document](const Page &each) { return each.get() == document; });
                if (at != m_pages.end())
                    restack(at - m_pages.begin());
            });
    m_pages.push_back(std::move(page));
    // A placeholder top, filled by the restack that follows.
    m_tops.push_back(0);
}

void PagedText::restack(qsizetype from)
{
    // The layout leaves out the space above a document's first block, which a page that goes
    // on from another keeps there.
    for (size_t at = size_t(from); at < m_pages.size(); ++at)
        m_tops[at] = at == 0 ? 0
                             : m_tops[at - 1] + m_pages[at - 1]->size().height() +
                                   m_pages[at]->begin().blockFormat().topMargin();
    const qreal bottom = m_pages.empty() ? 0 : m_tops.back() + m_pages.back()->size().height();
    // The bottom is rounded up so a fractional last line is not cut off.
    setFullHeight(m_pages.empty() ? 0 : qCeil(bottom) + 2);
}

PagedText::Spot PagedText::within(Spot spot) const
{
    if (m_pages.empty())
        return {};
    spot.page = std::min(spot.page, pageCount() - 1);
    // A document counts a final paragraph separator in its characters, so its last position is one
    // less than the count.
    spot.position = std::min(spot.position, page(spot.page).characterCount() - 1);
    return spot;
}

bool PagedText::runsOn(qsizetype index) const
{
    return page(index).property(runsOnProperty).toBool();
}

qsizetype PagedText::pageLength(qsizetype index) const
{
    // A page's final separator stands for the line feed to the next page; a page that runs on has
    // none. A page holding "ab" counts 3, or 2 if it runs on.
    return page(index).characterCount() - (runsOn(index) ? 1 : 0);
}

qsizetype PagedText::offsetOf(Spot spot) const
{
    qsizetype offset = 0;
    for (qsizetype index = 0; index < spot.page; ++index)
        offset += pageLength(index);
    return offset + spot.position;
}

// The line feed between two pages stands at the end of the first.
PagedText::Spot PagedText::spotOf(qsizetype offset) const
{
    // A negative offset is taken as the start.
    offset = std::max<qsizetype>(0, offset);
    for (qsizetype index = 0; index < pageCount(); ++index) {
        const qsizetype length = pageLength(index);
        // With page lengths 3 and 5, offset 2 is page 0's separator, offset 4 is page 1 at 1, and
        // anything past the end falls on the last page, clamped by within.
        if (offset < length || index + 1 == pageCount())
            return within({index, int(std::min<qsizetype>(offset, length))});
        offset -= length;
    }
    return {};
}

qsizetype PagedText::textLength() const
{
    // The length is the offset of the last page's last position, so the final separator is not
    // counted.
    return m_pages.empty()
               ? 0
               : offsetOf({pageCount() - 1, page(pageCount() - 1).characterCount() - 1});
}

QString PagedText::textBetween(qsizetype start, qsizetype end) const
{
    // No pages, or an empty or reversed range, gives no text.
    if (m_pages.empty() || start >= end)
        return {};
    const Spot first = spotOf(start);
    const Spot last = spotOf(end);
    QString text;
    for (qsizetype index = first.page; index <= last.page; ++index) {
        const QString whole = page(index).toPlainText();
        const int from = index == first.page ? first.position : 0;
        const int to = index == last.page ? last.position : int(whole.size());
        text += QStringView(whole).sliced(from, to - from);
        // The line feed is added just where the offsets count one, keeping the text's offsets and
        // the offsets given in step.
        if (index < last.page && !runsOn(index))
            text += u'\n';
    }
    return text;
}

std::pair<qsizetype, qsizetype> PagedText::selectionOffsets() const
{
    // Sorted, since the anchor may lie after the cursor.
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    return {offsetOf(first), offsetOf(last)};
}

qsizetype PagedText::cursorOffset() const
{
    return offsetOf(m_cursor);
}

void PagedText::selectOffsets(qsizetype anchor, qsizetype cursor)
{
    select(spotOf(anchor), spotOf(cursor));
}

QRect PagedText::characterRect(qsizetype offset) const
{
    if (m_pages.empty())
        return {};
    const Spot spot = spotOf(offset);
    const QTextDocument &document = page(spot.page);
    const QTextBlock block = document.findBlock(spot.position);
    const int inBlock = spot.position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    // A position with no laid-out line has no rectangle.
    if (!line.isValid())
        return {};
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    const qreal left = line.cursorToX(inBlock);
    const qreal right = line.cursorToX(inBlock + 1);
    // The block's box and the line place the character within its page; the page's top moves it
    // into the stack and m_shownFrom into the widget. At a line's end both edges meet, so the
    // width is kept at least 1.
    return QRectF(box.left() + left, pageTop(spot.page) + box.top() + line.y() - m_shownFrom,
                  std::max<qreal>(1, right - left), line.height())
        .toAlignedRect();
}

qsizetype PagedText::offsetAt(const QPoint &point) const
{
    return offsetOf(spotAt(inText(point)));
}

void PagedText::showOffset(qsizetype offset)
{
    // The rectangle is handed on in the coordinates of the whole stack, m_shownFrom added back, so
    // the scroller can place it.
    if (const QRect character = characterRect(offset); !character.isNull())
        emit showWanted(character.translated(0, m_shownFrom));
}

qsizetype PagedText::pageAt(qreal y) const
{
    // The first top above y is found, and the page before it taken: with tops 0, 112 and 300, y
    // 150 gives page 1. A point above the first page gives page 0.
    const auto below = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return std::max<qsizetype>(0, (below - m_tops.begin()) - 1);
}

QPointF PagedText::onPage(qsizetype page, const QPointF &point) const
{
    return point - QPointF(0, m_tops[size_t(page)]);
}

PagedText::Spot PagedText::spotAt(const QPointF &point) const
{
    if (m_pages.empty())
        return {};
    const qsizetype index = pageAt(point.y());
    // A fuzzy hit gives the nearest position even off the text; a negative one is taken as 0.
    const int position = page(index).documentLayout()->hitTest(onPage(index, point), Qt::FuzzyHit);
    return {index, std::max(0, position)};
}

QString PagedText::anchorAt(const QPointF &point) const
{
    if (m_pages.empty())
        return {};
    const qsizetype index = pageAt(point.y());
    return page(index).documentLayout()->anchorAt(onPage(index, point));
}

PagedText::Range PagedText::selected(qsizetype page) const
{
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    // Outside the selection, or with none, a page's range is empty.
    if (first == last || page < first.page || page > last.page)
        return {};
    const int end = this->page(page).characterCount() - 1;
    // Pages between the first and last are selected from their start to their last position.
    return {page == first.page ? first.position : 0, page == last.page ? last.position : end};
}

QString PagedText::drawnBetween(Spot first, Spot last) const
{
    QString text;
    for (qsizetype index = first.page; index <= last.page; ++index) {
        const int end = page(index).characterCount() - 1;
        text += DrawnText::between(page(index), index == first.page ? first.position : 0,
                                   index == last.page ? last.position : end);
        // The same line feed rule as for the text between offsets.
        if (index < last.page && !runsOn(index))
            text += u'\n';
    }
    return text;
}

QString PagedText::toPlainText() const
{
    if (m_pages.empty())
        return {};
    return drawnBetween({}, {pageCount() - 1, m_pages.back()->characterCount() - 1});
}

QString PagedText::selectedText() const
{
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    return first == last ? QString() : drawnBetween(first, last);
}

QTextCursor PagedText::cursorOn(qsizetype page) const
{
    return QTextCursor(m_pages[size_t(page)].get());
}

void PagedText::select(Spot anchor, Spot cursor)
{
    m_anchor = anchor;
    m_cursor = cursor;
    // Setting a selection ends any drag in progress and forgets a pressed link, so the release
    // that follows opens nothing.
    m_selecting = false;
    m_pressedLink.clear();
    update();
}

void PagedText::selectAll()
{
    if (m_pages.empty())
        return;
    select({}, {pageCount() - 1, m_pages.back()->characterCount() - 1});
    offerSelection();
}

void PagedText::copy() const
{
    // An empty selection leaves the clipboard as it is.
    if (const QString text = selectedText(); !text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Selected text goes where a middle click pastes it, as in every text view here.
void PagedText::offerSelection() const
{
    QClipboard *clipboard = QApplication::clipboard();
    // Only some platforms have a selection clipboard; elsewhere nothing is offered.
    if (!clipboard->supportsSelection())
        return;
    if (const QString text = selectedText(); !text.isEmpty())
        clipboard->setText(text, QClipboard::Selection);
}

void PagedText::paintPage(QPainter &painter, qsizetype index, const QRectF &clip) const
{
    const QTextDocument &document = page(index);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette = palette();
    // The selection is drawn by the layout as an extra selection in the palette's highlight
    // colours.
    if (const Range range = selected(index); range.start != range.end) {
        QTextCursor cursor(m_pages[size_t(index)].get());
        cursor.setPosition(range.start);
        cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        QTextCharFormat look;
        look.setBackground(palette().brush(QPalette::Highlight));
        look.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append({cursor, look});
    }
    // Grounds are painted before the layout draws the text, marks after it, so marks lie over the
    // text.
    MarkdownDocument::paintGrounds(painter, document, clip);
    document.documentLayout()->draw(&painter, context);
    MarkdownDocument::paintMarks(painter, document, clip);
}

void PagedText::paintEvent(QPaintEvent *event)
{
    if (m_pages.empty())
        return;
    QPainter painter(this);
    // The painter and the exposed rectangle are both moved into the stack's coordinates.
    painter.translate(0, -m_shownFrom);
    const QRectF exposed = QRectF(event->rect()).translated(0, m_shownFrom);
    // Drawing starts at the page the exposed top falls in and stops at the first page that starts
    // below the exposed bottom.
    for (qsizetype index = pageAt(exposed.top()); index < pageCount(); ++index) {
        const qreal top = m_tops[size_t(index)];
        if (top > exposed.bottom())
            break;
        painter.save();
        painter.translate(0, top);
        // Each page gets the exposed rectangle in its own coordinates as its clip.
        paintPage(painter, index, exposed.translated(0, -top));
        painter.restore();
    }
}

void PagedText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The link under the press is kept, and opened on release only if no selection was made in
    // between.
    m_pressedLink = anchorAt(inText(event->position()));
    m_anchor = m_cursor = spotAt(inText(event->position()));
    m_selecting = true;
    update();
}

void PagedText::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        // The pointer is kept in screen coordinates, as the timer needs it after the text has
        // moved under it.
        m_dragAt = event->globalPosition().toPoint();
        extendTo(inText(event->position()));
        if (!m_dragScroll.isActive())
            m_dragScroll.start(dragScrollInterval, this);
        return;
    }
    // Without a drag, the pointer shows whether it is over a link.
    setCursor(anchorAt(inText(event->position())).isEmpty() ? Qt::IBeamCursor
                                                            : Qt::PointingHandCursor);
}

void PagedText::extendTo(const QPointF &point)
{
    const Spot spot = spotAt(point);
    // An unchanged spot needs no repaint.
    if (spot == m_cursor)
        return;
    m_cursor = spot;
    // Moving the selection drops the pressed link, so a drag never opens a link.
    m_pressedLink.clear();
    update();
}

void PagedText::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_dragScroll.timerId())
        scrollWhileDragging();
    else
        QWidget::timerEvent(event);
}

void PagedText::scrollWhileDragging()
{
    const QRect seen = visibleRegion().boundingRect();
    const QPoint at = mapFromGlobal(m_dragAt);
    // Negative above the seen part, positive below, zero within: a pointer 30 pixels above the top
    // gives -30, asking to scroll up by 30.
    const int beyond = at.y() < seen.top()      ? at.y() - seen.top()
                       : at.y() > seen.bottom() ? at.y() - seen.bottom()
                                                : 0;
    // The timer stops once the button is released or the pointer is back in view.
    if (!m_selecting || beyond == 0) {
        m_dragScroll.stop();
        return;
    }
    emit scrollWanted(beyond);
    // The text moved under the pointer.
    extendTo(inText(mapFromGlobal(m_dragAt)));
}

void PagedText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return QWidget::mouseReleaseEvent(event);
    m_selecting = false;
    m_dragScroll.stop();
    // The pressed link is taken and cleared, whichever way the release goes.
    const QString link = std::exchange(m_pressedLink, {});
    // A selection is offered for middle-click pasting; a plain click opens the link only if
    // released over the same link it was pressed on.
    if (m_anchor != m_cursor)
        offerSelection();
    else if (!link.isEmpty() && anchorAt(inText(event->position())) == link)
        emit linkActivated(QUrl(link));
}

void PagedText::keyPressEvent(QKeyEvent *event)
{
    // Only copy and select all are handled; every other key goes on to the widget.
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    QWidget::keyPressEvent(event);
}

void PagedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a change of width is signalled; the height is the window set from outside.
    if (event->size().width() != event->oldSize().width())
        emit widthChanged();
}

void PagedText::addLinkActions(QMenu &, const QPointF &)
{}

void PagedText::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyText = menu.addAction(tr("Copy"), this, &PagedText::copy);
    // Copy is there but disabled while nothing is selected.
    copyText->setEnabled(m_anchor != m_cursor);
    // Link actions go between Copy and Select All; here there are none, and a subclass may add
    // them.
    addLinkActions(menu, inText(event->pos()));
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &PagedText::selectAll);
    menu.exec(event->globalPos());
}

#include "moc_PagedText.cpp"
