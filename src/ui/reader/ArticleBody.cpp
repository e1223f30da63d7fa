#include "ui/reader/ArticleBody.h"

#include "ui/cards/MarkdownDocument.h"
#include "ui/kit/OffsetTextAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTimerEvent>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int dragScrollInterval = 50;

} // namespace

ArticleBody::ArticleBody(QWidget *parent)
    : QWidget(parent)
{
    OffsetTextAccessible::install();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setMouseTracking(true);
}

ArticleBody::~ArticleBody() = default;

void ArticleBody::clear()
{
    m_held.reset();
    m_pages.clear();
    m_tops.clear();
    m_anchor = m_cursor = {};
    setFullHeight(0);
}

void ArticleBody::setFullHeight(int height)
{
    update();
    if (std::exchange(m_fullHeight, height) != height)
        emit fullHeightChanged();
}

void ArticleBody::setShownFrom(int top)
{
    if (std::exchange(m_shownFrom, top) != top)
        update();
}

void ArticleBody::holdNewPages()
{
    m_held.emplace();
}

void ArticleBody::showNewPages()
{
    if (!m_held)
        return;
    std::vector<Page> pages = std::move(*m_held);
    // The selection stays: pages set again from the same article are cut at the same places.
    const Spot anchor = m_anchor;
    const Spot cursor = m_cursor;
    // Cleared without a height of none in between, which would lose the place read.
    m_held.reset();
    m_pages.clear();
    m_tops.clear();
    for (Page &page : pages)
        takePage(std::move(page));
    restack(0);
    m_anchor = within(anchor);
    m_cursor = within(cursor);
}

void ArticleBody::append(Page page)
{
    if (m_held) {
        m_held->push_back(std::move(page));
        return;
    }
    const qsizetype index = pageCount();
    takePage(std::move(page));
    restack(index);
}

void ArticleBody::takePage(Page page)
{
    // A picture that arrives changes its page's height, and moves the pages below.
    connect(page->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this, document = page.get()] {
                const auto at =
                    std::find_if(m_pages.begin(), m_pages.end(),
                                 [document](const Page &each) { return each.get() == document; });
                if (at != m_pages.end())
                    restack(at - m_pages.begin());
            });
    m_pages.push_back(std::move(page));
    m_tops.push_back(0);
}

void ArticleBody::restack(qsizetype from)
{
    // The layout leaves out the space above a document's first block, which a page that goes
    // on from another keeps there.
    for (size_t at = size_t(from); at < m_pages.size(); ++at)
        m_tops[at] = at == 0 ? 0
                             : m_tops[at - 1] + m_pages[at - 1]->size().height() +
                                   m_pages[at]->begin().blockFormat().topMargin();
    const qreal bottom = m_pages.empty() ? 0 : m_tops.back() + m_pages.back()->size().height();
    setFullHeight(qCeil(bottom) + 2);
}

ArticleBody::Spot ArticleBody::within(Spot spot) const
{
    if (m_pages.empty())
        return {};
    spot.page = std::min(spot.page, pageCount() - 1);
    spot.position = std::min(spot.position, page(spot.page).characterCount() - 1);
    return spot;
}

// A page's characters run on in the article's text without its last paragraph end, and a
// line break stands between two pages.
qsizetype ArticleBody::offsetOf(Spot spot) const
{
    qsizetype offset = 0;
    for (qsizetype index = 0; index < spot.page; ++index)
        offset += page(index).characterCount();
    return offset + spot.position;
}

ArticleBody::Spot ArticleBody::spotOf(qsizetype offset) const
{
    for (qsizetype index = 0; index < pageCount(); ++index) {
        const int length = page(index).characterCount();
        if (offset < length || index + 1 == pageCount())
            return within({index, int(std::max<qsizetype>(0, offset))});
        offset -= length;
    }
    return {};
}

qsizetype ArticleBody::textLength() const
{
    return m_pages.empty()
               ? 0
               : offsetOf({pageCount() - 1, page(pageCount() - 1).characterCount() - 1});
}

QString ArticleBody::textBetween(qsizetype start, qsizetype end) const
{
    QString text;
    const Spot first = spotOf(start);
    const Spot last = spotOf(end);
    for (qsizetype index = first.page; index <= last.page && index < pageCount(); ++index) {
        const QString whole = page(index).toPlainText();
        const int from = index == first.page ? first.position : 0;
        const int to = index == last.page ? last.position : int(whole.size());
        if (index > first.page)
            text += u'\n';
        text += whole.mid(from, to - from);
    }
    return text;
}

std::pair<qsizetype, qsizetype> ArticleBody::selectionOffsets() const
{
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    return {offsetOf(first), offsetOf(last)};
}

qsizetype ArticleBody::cursorOffset() const
{
    return offsetOf(m_cursor);
}

void ArticleBody::selectOffsets(qsizetype anchor, qsizetype cursor)
{
    m_anchor = spotOf(anchor);
    m_cursor = spotOf(cursor);
    update();
}

QRect ArticleBody::characterRect(qsizetype offset) const
{
    if (m_pages.empty())
        return {};
    const Spot spot = spotOf(offset);
    const QTextDocument &document = page(spot.page);
    const QTextBlock block = document.findBlock(spot.position);
    const QTextLine line = block.layout()->lineForTextPosition(spot.position - block.position());
    if (!line.isValid())
        return {};
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    const qreal left = line.cursorToX(spot.position - block.position());
    const qreal right = line.cursorToX(spot.position - block.position() + 1);
    return QRectF(box.left() + left, pageTop(spot.page) + box.top() + line.y() - m_shownFrom,
                  std::max<qreal>(1, right - left), line.height())
        .toAlignedRect();
}

qsizetype ArticleBody::offsetAt(const QPoint &point) const
{
    return offsetOf(spotAt(inArticle(point)));
}

void ArticleBody::showOffset(qsizetype offset)
{
    if (const QRect character = characterRect(offset); !character.isNull())
        emit showWanted(character.translated(0, m_shownFrom));
}

qsizetype ArticleBody::pageAt(qreal y) const
{
    const auto below = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return std::max<qsizetype>(0, (below - m_tops.begin()) - 1);
}

QPointF ArticleBody::onPage(qsizetype page, const QPointF &point) const
{
    return point - QPointF(0, m_tops[size_t(page)]);
}

ArticleBody::Spot ArticleBody::spotAt(const QPointF &point) const
{
    if (m_pages.empty())
        return {};
    const qsizetype index = pageAt(point.y());
    const int position = page(index).documentLayout()->hitTest(onPage(index, point), Qt::FuzzyHit);
    return {index, std::max(0, position)};
}

QString ArticleBody::anchorAt(const QPointF &point) const
{
    if (m_pages.empty())
        return {};
    const qsizetype index = pageAt(point.y());
    return page(index).documentLayout()->anchorAt(onPage(index, point));
}

ArticleBody::Range ArticleBody::selected(qsizetype page) const
{
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    if (first == last || page < first.page || page > last.page)
        return {};
    const int end = this->page(page).characterCount() - 1;
    return {page == first.page ? first.position : 0, page == last.page ? last.position : end};
}

QString ArticleBody::toPlainText() const
{
    QStringList pages;
    for (const Page &each : m_pages)
        pages.append(each->toPlainText());
    return pages.join(u'\n');
}

QString ArticleBody::selectedText() const
{
    QStringList parts;
    for (qsizetype index = 0; index < pageCount(); ++index) {
        const Range range = selected(index);
        if (range.start == range.end)
            continue;
        QTextCursor cursor(m_pages[size_t(index)].get());
        cursor.setPosition(range.start);
        cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        parts.append(cursor.selection().toPlainText());
    }
    return parts.join(u'\n');
}

void ArticleBody::selectAll()
{
    if (m_pages.empty())
        return;
    m_anchor = {};
    m_cursor = {pageCount() - 1, m_pages.back()->characterCount() - 1};
    offerSelection();
    update();
}

void ArticleBody::copy() const
{
    if (const QString text = selectedText(); !text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Selected text goes where a middle click pastes it, as in every text view here.
void ArticleBody::offerSelection() const
{
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    if (const QString text = selectedText(); !text.isEmpty())
        clipboard->setText(text, QClipboard::Selection);
}

void ArticleBody::paintPage(QPainter &painter, qsizetype index, const QRectF &clip) const
{
    const QTextDocument &document = page(index);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette = palette();
    if (const Range range = selected(index); range.start != range.end) {
        QTextCursor cursor(m_pages[size_t(index)].get());
        cursor.setPosition(range.start);
        cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        QTextCharFormat look;
        look.setBackground(palette().brush(QPalette::Highlight));
        look.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append({cursor, look});
    }
    MarkdownDocument::paintGrounds(painter, document, clip);
    document.documentLayout()->draw(&painter, context);
    MarkdownDocument::paintMarks(painter, document, clip);
}

void ArticleBody::paintEvent(QPaintEvent *event)
{
    if (m_pages.empty())
        return;
    QPainter painter(this);
    painter.translate(0, -m_shownFrom);
    const QRectF exposed = QRectF(event->rect()).translated(0, m_shownFrom);
    for (qsizetype index = pageAt(exposed.top()); index < pageCount(); ++index) {
        const qreal top = m_tops[size_t(index)];
        if (top > exposed.bottom())
            break;
        painter.save();
        painter.translate(0, top);
        paintPage(painter, index, exposed.translated(0, -top));
        painter.restore();
    }
}

bool ArticleBody::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || m_pages.empty())
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QPointF at = inArticle(help->pos());
    const qsizetype index = pageAt(at.y());
    const QString tip =
        page(index).documentLayout()->formatAt(onPage(index, at)).toCharFormat().toolTip();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void ArticleBody::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressedLink = anchorAt(inArticle(event->position()));
    m_anchor = m_cursor = spotAt(inArticle(event->position()));
    m_selecting = true;
    update();
}

void ArticleBody::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        m_dragAt = event->globalPosition().toPoint();
        extendTo(inArticle(event->position()));
        if (!m_dragScroll.isActive())
            m_dragScroll.start(dragScrollInterval, this);
        return;
    }
    setCursor(anchorAt(inArticle(event->position())).isEmpty() ? Qt::IBeamCursor
                                                               : Qt::PointingHandCursor);
}

void ArticleBody::extendTo(const QPointF &point)
{
    const Spot spot = spotAt(point);
    if (spot == m_cursor)
        return;
    m_cursor = spot;
    m_pressedLink.clear();
    update();
}

void ArticleBody::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_dragScroll.timerId())
        scrollWhileDragging();
    else
        QWidget::timerEvent(event);
}

void ArticleBody::scrollWhileDragging()
{
    const QRect seen = visibleRegion().boundingRect();
    const QPoint at = mapFromGlobal(m_dragAt);
    const int beyond = at.y() < seen.top()      ? at.y() - seen.top()
                       : at.y() > seen.bottom() ? at.y() - seen.bottom()
                                                : 0;
    if (!m_selecting || beyond == 0) {
        m_dragScroll.stop();
        return;
    }
    emit scrollWanted(beyond);
    // The article moved under the pointer.
    extendTo(inArticle(mapFromGlobal(m_dragAt)));
}

void ArticleBody::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return QWidget::mouseReleaseEvent(event);
    m_selecting = false;
    m_dragScroll.stop();
    const QString link = std::exchange(m_pressedLink, {});
    if (m_anchor != m_cursor)
        offerSelection();
    else if (!link.isEmpty() && anchorAt(inArticle(event->position())) == link)
        emit anchorClicked(QUrl(link));
}

void ArticleBody::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pages.empty())
        return QWidget::mouseDoubleClickEvent(event);
    const Spot spot = spotAt(inArticle(event->position()));
    QTextCursor word(m_pages[size_t(spot.page)].get());
    word.setPosition(spot.position);
    word.select(QTextCursor::WordUnderCursor);
    m_anchor = {spot.page, word.selectionStart()};
    m_cursor = {spot.page, word.selectionEnd()};
    m_selecting = false;
    m_pressedLink.clear();
    offerSelection();
    update();
}

void ArticleBody::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (const std::optional<Link> link = enter ? selectedLink() : std::nullopt)
        return emit anchorClicked(QUrl(link->href));
    QWidget::keyPressEvent(event);
}

// Tab goes from link to link through the article, as in a browser, and leaves it after the
// last; Return opens the link it is on.
bool ArticleBody::focusNextPrevChild(bool next)
{
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    if (const std::optional<Link> link = next ? linkAfter(last) : linkBefore(first)) {
        m_anchor = link->start;
        m_cursor = link->end;
        showOffset(offsetOf(link->start));
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

QList<ArticleBody::Link> ArticleBody::linksIn(qsizetype page, const QTextBlock &block) const
{
    QList<Link> links;
    for (auto run = block.begin(); !run.atEnd(); ++run) {
        const QTextFragment fragment = run.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!format.isAnchor() || format.anchorHref().isEmpty())
            continue;
        const Spot start{page, fragment.position()};
        const Spot end{page, fragment.position() + fragment.length()};
        if (!links.isEmpty() && links.last().end == start &&
            links.last().href == format.anchorHref())
            links.last().end = end;
        else
            links.append({start, end, format.anchorHref()});
    }
    return links;
}

std::optional<ArticleBody::Link> ArticleBody::linkAfter(Spot spot) const
{
    for (qsizetype index = spot.page; index < pageCount(); ++index) {
        const int from = index == spot.page ? spot.position : 0;
        for (QTextBlock block = page(index).findBlock(from); block.isValid();
             block = block.next()) {
            for (const Link &link : linksIn(index, block)) {
                if (link.start >= Spot{index, from})
                    return link;
            }
        }
    }
    return std::nullopt;
}

std::optional<ArticleBody::Link> ArticleBody::linkBefore(Spot spot) const
{
    for (qsizetype index = std::min(spot.page, pageCount() - 1); index >= 0; --index) {
        const QTextDocument &document = page(index);
        const int to = index == spot.page ? spot.position : document.characterCount() - 1;
        for (QTextBlock block = document.findBlock(to); block.isValid(); block = block.previous()) {
            const QList<Link> links = linksIn(index, block);
            for (auto link = links.rbegin(); link != links.rend(); ++link) {
                if (link->end <= Spot{index, to})
                    return *link;
            }
        }
    }
    return std::nullopt;
}

std::optional<ArticleBody::Link> ArticleBody::selectedLink() const
{
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    if (first == last)
        return std::nullopt;
    const std::optional<Link> link = linkAfter(first);
    if (link && link->start == first && link->end == last)
        return link;
    return std::nullopt;
}

void ArticleBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        emit widthChanged();
}

void ArticleBody::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyText = menu.addAction(tr("Copy"), this, &ArticleBody::copy);
    copyText->setEnabled(m_anchor != m_cursor);
    if (const QString link = anchorAt(inArticle(event->pos())); !link.isEmpty()) {
        menu.addAction(tr("Copy Link Location"), this,
                       [link] { QApplication::clipboard()->setText(link); });
    }
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &ArticleBody::selectAll);
    menu.exec(event->globalPos());
}

#include "moc_ArticleBody.cpp"
