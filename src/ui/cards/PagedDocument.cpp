#include "ui/cards/PagedDocument.h"

#include "ui/cards/MarkdownDocument.h"
#include "ui/cards/PageHandover.h"
#include "ui/kit/OffsetTextAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Whether the page's part ended with a line feed, which joins it to the next in a copy.
constexpr const char *endsLine = "endsLine";

void dropPage(QTextDocument *page)
{
    if (page->thread() == QThread::currentThread())
        delete page;
    else
        page->deleteLater();
}

// A watcher, unlike a continuation with a context, stops safely when the widget goes while
// the work still runs.
template<typename T, typename Then> void whenDone(QObject *owner, QFuture<T> future, Then then)
{
    auto *watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, then = std::move(then)] {
                         watcher->deleteLater();
                         then(watcher->result());
                     });
    watcher->setFuture(std::move(future));
}

} // namespace

PagedDocument::PagedDocument(QString text, Fill fill, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_fill(std::move(fill))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    OffsetTextAccessible::install();
    setFocusPolicy(Qt::ClickFocus);
    // The pointer shows where a link is.
    setMouseTracking(true);
}

PagedDocument::~PagedDocument()
{
    if (m_setting)
        m_setting->cancelled->store(true);
}

qsizetype PagedDocument::pageEnd(QStringView text, qsizetype from)
{
    const qsizetype limit = from + pageCharacters;
    if (limit >= text.size())
        return text.size();
    const QStringView further =
        text.sliced(limit).first(std::min(pageCharacters, text.size() - limit));
    if (const qsizetype feed = further.indexOf(u'\n'); feed >= 0)
        return limit + feed + 1;
    if (limit + pageCharacters >= text.size())
        return text.size();
    // A line longer than a page starts a page of its own and is cut between words.
    const QStringView page = text.sliced(from, pageCharacters);
    if (const qsizetype feed = page.lastIndexOf(u'\n'); feed >= 0)
        return from + feed + 1;
    if (const qsizetype space = page.lastIndexOf(u' '); space > 0)
        return from + space + 1;
    return text[limit - 1].isHighSurrogate() ? limit - 1 : limit;
}

PagedDocument::Page PagedDocument::setPage(const Fill &fill, QStringView text, qsizetype from,
                                           qsizetype to, int width, Appearance appearance,
                                           QThread *thread)
{
    auto *page = new QTextDocument;
    page->setDocumentMargin(0);
    page->setUndoRedoEnabled(false);
    page->setTextWidth(width);
    QStringView part = text.sliced(from, to - from);
    const bool feed = part.endsWith(u'\n');
    if (feed)
        part.chop(1);
    // One edit: the page is laid out once, at its end, with no timer for lazy layout.
    QTextCursor edit(page);
    edit.beginEditBlock();
    fill(*page, {part, from == 0}, appearance);
    edit.endEditBlock();
    // Asking the size lays out what the edit left to lay out later.
    page->documentLayout()->documentSize();
    page->setProperty(endsLine, feed);
    // The layout's timers that the setting started fire here, so none is carried to the
    // widget's thread: Qt would post their re-registration there, and lose it with a page
    // dropped first.
    QCoreApplication::processEvents();
    PageHandover::toThread(*page, thread);
    return Page(page, dropPage);
}

bool PagedDocument::isComplete() const
{
    return !m_setting && m_shownWidth == width() && !m_pages.empty();
}

void PagedDocument::setAt(int width)
{
    if (m_setting)
        m_setting->cancelled->store(true);
    auto setting = std::make_shared<Setting>();
    setting->width = width;
    setting->appearance = appearanceOf(palette());
    // Pages the user sees stay until the new ones can take their place at once.
    setting->held = !m_pages.empty() && isVisible();
    m_setting = setting;
    qsizetype from = 0;
    if (!setting->held) {
        m_pages.clear();
        m_tops.clear();
        m_height = 0;
        m_anchor = m_cursor = {};
        from = pageEnd(m_text, 0);
        place(setPage(m_fill, m_text, 0, from, width, setting->appearance, thread()));
        m_shownWidth = width;
        m_shownAppearance = setting->appearance;
    }
    if (from >= m_text.size()) {
        m_setting.reset();
        emit completed();
        return;
    }
    const QString text = m_text;
    const Fill fill = m_fill;
    QThread *home = thread();
    const Appearance appearance = setting->appearance;
    const std::shared_ptr<std::atomic_bool> cancelled = setting->cancelled;
    auto plan = [text, fill, from, width, appearance, home, cancelled] {
        std::vector<QFuture<Page>> futures;
        for (qsizetype at = from; at < text.size() && !cancelled->load();) {
            const qsizetype end = pageEnd(text, at);
            // Below the pool's other work: a long text never holds up the program's other
            // tasks for long.
            futures.push_back(QtConcurrent::task([=] {
                                  return cancelled->load() ? Page()
                                                           : setPage(fill, text, at, end, width,
                                                                     appearance, home);
                              })
                                  .withPriority(-1)
                                  .spawn());
            at = end;
        }
        return futures;
    };
    whenDone(this, QtConcurrent::run(plan),
             [this, setting](std::vector<QFuture<Page>> futures) { follow(setting, futures); });
}

void PagedDocument::follow(std::shared_ptr<Setting> setting, std::vector<QFuture<Page>> futures)
{
    if (setting != m_setting)
        return;
    setting->planned = true;
    setting->pages = qsizetype(futures.size());
    for (qsizetype index = 0; index < setting->pages; ++index)
        whenDone(this, std::move(futures[size_t(index)]),
                 [this, setting, index](Page page) { arrive(setting, index, std::move(page)); });
    if (setting->pages == 0)
        finish(setting);
}

void PagedDocument::arrive(const std::shared_ptr<Setting> &setting, qsizetype index, Page page)
{
    if (setting != m_setting || !page)
        return;
    setting->early.emplace(index, std::move(page));
    for (auto next = setting->early.find(setting->delivered); next != setting->early.end();
         next = setting->early.find(setting->delivered)) {
        if (setting->held)
            setting->arrived.push_back(std::move(next->second));
        else
            place(std::move(next->second));
        setting->early.erase(next);
        ++setting->delivered;
    }
    if (setting->planned && setting->delivered == setting->pages)
        finish(setting);
}

void PagedDocument::finish(const std::shared_ptr<Setting> &setting)
{
    if (setting->held) {
        m_pages.clear();
        m_tops.clear();
        m_height = 0;
        m_anchor = m_cursor = {};
        for (Page &page : setting->arrived)
            place(std::move(page));
        m_shownWidth = setting->width;
        m_shownAppearance = setting->appearance;
    }
    m_setting.reset();
    emit completed();
}

void PagedDocument::place(Page page)
{
    m_tops.push_back(m_height);
    m_height += page->documentLayout()->documentSize().height();
    m_pages.push_back(std::move(page));
    updateGeometry();
    update();
}

int PagedDocument::heightForWidth(int width) const
{
    if (m_pages.empty() && !m_setting)
        const_cast<PagedDocument *>(this)->setAt(width);
    return int(std::ceil(m_height));
}

// The width asked for stays the same whatever width the pages were set at, so that the
// column around never grows to the width of the pages it has.
QSize PagedDocument::sizeHint() const
{
    return {hintWidth, heightForWidth(hintWidth)};
}

qsizetype PagedDocument::pageAt(qreal y) const
{
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return std::max<qsizetype>(0, qsizetype(after - m_tops.begin()) - 1);
}

PagedDocument::Spot PagedDocument::spotAt(const QPointF &point) const
{
    if (m_pages.empty())
        return {};
    const qsizetype index = pageAt(point.y());
    const QTextDocument &page = *m_pages[size_t(index)];
    const int position = page.documentLayout()->hitTest(
        QPointF(point.x(), point.y() - m_tops[size_t(index)]), Qt::FuzzyHit);
    return {index, std::max(0, position)};
}

QUrl PagedDocument::linkAt(const QPointF &point) const
{
    if (m_pages.empty())
        return {};
    const qsizetype index = pageAt(point.y());
    const QString href = m_pages[size_t(index)]->documentLayout()->anchorAt(
        QPointF(point.x(), point.y() - m_tops[size_t(index)]));
    return href.isEmpty() ? QUrl() : QUrl(href, QUrl::StrictMode);
}

void PagedDocument::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF clip = event->rect();
    const Spot from = std::min(m_anchor, m_cursor);
    const Spot to = std::max(m_anchor, m_cursor);
    for (qsizetype index = pageAt(clip.top());
         index < pageCount() && m_tops[size_t(index)] < clip.bottom(); ++index) {
        QTextDocument &page = *m_pages[size_t(index)];
        const qreal top = m_tops[size_t(index)];
        const QRectF local = clip.translated(0, -top);
        painter.save();
        painter.translate(0, top);
        MarkdownDocument::paintGrounds(painter, page, local);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.clip = local;
        if (from != to && from.page <= index && index <= to.page) {
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = QTextCursor(&page);
            selection.cursor.setPosition(index == from.page ? from.position : 0);
            selection.cursor.setPosition(index == to.page ? to.position : page.characterCount() - 1,
                                         QTextCursor::KeepAnchor);
            selection.format.setBackground(palette().highlight());
            selection.format.setForeground(palette().highlightedText());
            context.selections.append(selection);
        }
        page.documentLayout()->draw(&painter, context);
        MarkdownDocument::paintMarks(painter, page, local);
        painter.restore();
    }
}

void PagedDocument::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int wanted = width();
    if (m_setting ? m_setting->width != wanted : m_shownWidth != wanted)
        setAt(wanted);
}

void PagedDocument::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_pages.empty() &&
        appearanceOf(palette()) != (m_setting ? m_setting->appearance : m_shownAppearance))
        setAt(width());
}

void PagedDocument::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = linkAt(event->position());
    if (m_pressed.isEmpty()) {
        m_anchor = m_cursor = spotAt(event->position());
        m_selecting = true;
        update();
    }
    event->accept();
}

void PagedDocument::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting) {
        m_cursor = spotAt(event->position());
        update();
    } else if (linkAt(event->position()).isEmpty()) {
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
    }
    event->accept();
}

void PagedDocument::mouseReleaseEvent(QMouseEvent *event)
{
    m_selecting = false;
    const QUrl pressed = std::exchange(m_pressed, QUrl());
    if (!pressed.isEmpty() && event->button() == Qt::LeftButton &&
        linkAt(event->position()) == pressed)
        emit linkActivated(pressed);
    event->accept();
}

void PagedDocument::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    QWidget::keyPressEvent(event);
}

void PagedDocument::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("Copy"), this, &PagedDocument::copy);
    copyAction->setEnabled(m_anchor != m_cursor);
    menu.addAction(tr("Select All"), this, &PagedDocument::selectAll);
    menu.exec(event->globalPos());
}

void PagedDocument::selectAll()
{
    if (m_pages.empty())
        return;
    m_anchor = {};
    m_cursor = {pageCount() - 1, m_pages.back()->characterCount() - 1};
    update();
}

QString PagedDocument::selectedText() const
{
    const Spot from = std::min(m_anchor, m_cursor);
    const Spot to = std::max(m_anchor, m_cursor);
    QString text;
    for (qsizetype index = from.page; from != to && index <= to.page; ++index) {
        QTextDocument &page = *m_pages[size_t(index)];
        QTextCursor cursor(&page);
        cursor.setPosition(index == from.page ? from.position : 0);
        cursor.setPosition(index == to.page ? to.position : page.characterCount() - 1,
                           QTextCursor::KeepAnchor);
        text += cursor.selection().toPlainText();
        if (index < to.page && page.property(endsLine).toBool())
            text += u'\n';
    }
    return text;
}

void PagedDocument::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// A line feed that ended the last page's part never shows, as in a copy of all.
qsizetype PagedDocument::pageLength(qsizetype index) const
{
    const QTextDocument &shown = page(index);
    const bool feed = index + 1 < pageCount() && shown.property(endsLine).toBool();
    return shown.characterCount() - 1 + (feed ? 1 : 0);
}

qsizetype PagedDocument::offsetOf(Spot spot) const
{
    qsizetype offset = 0;
    for (qsizetype index = 0; index < spot.page; ++index)
        offset += pageLength(index);
    return offset + spot.position;
}

// The line feed between two pages stands at the end of the first.
PagedDocument::Spot PagedDocument::spotOf(qsizetype offset) const
{
    offset = std::max<qsizetype>(0, offset);
    for (qsizetype index = 0; index < pageCount(); ++index) {
        const qsizetype length = pageLength(index);
        if (offset < length || index + 1 == pageCount())
            return {index, int(std::min<qsizetype>(offset, page(index).characterCount() - 1))};
        offset -= length;
    }
    return {};
}

qsizetype PagedDocument::textLength() const
{
    qsizetype length = 0;
    for (qsizetype index = 0; index < pageCount(); ++index)
        length += pageLength(index);
    return length;
}

QString PagedDocument::textBetween(qsizetype start, qsizetype end) const
{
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
        if (index < last.page && page(index).property(endsLine).toBool())
            text += u'\n';
    }
    return text;
}

std::pair<qsizetype, qsizetype> PagedDocument::selectionOffsets() const
{
    const auto [first, last] = std::minmax(m_anchor, m_cursor);
    return {offsetOf(first), offsetOf(last)};
}

qsizetype PagedDocument::cursorOffset() const
{
    return offsetOf(m_cursor);
}

void PagedDocument::selectOffsets(qsizetype anchor, qsizetype cursor)
{
    m_anchor = spotOf(anchor);
    m_cursor = spotOf(cursor);
    update();
}

QRect PagedDocument::characterRect(qsizetype offset) const
{
    if (m_pages.empty())
        return {};
    const Spot spot = spotOf(offset);
    const QTextDocument &shown = page(spot.page);
    const QTextBlock block = shown.findBlock(spot.position);
    const int inBlock = spot.position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QRectF box = shown.documentLayout()->blockBoundingRect(block);
    const qreal left = line.cursorToX(inBlock);
    const qreal right = line.cursorToX(inBlock + 1);
    return QRectF(box.left() + left, m_tops[size_t(spot.page)] + box.top() + line.y(),
                  std::max<qreal>(1, right - left), line.height())
        .toAlignedRect();
}

qsizetype PagedDocument::offsetAt(const QPoint &point) const
{
    return offsetOf(spotAt(point));
}

void PagedDocument::showOffset(qsizetype offset)
{
    const QRect character = characterRect(offset);
    if (character.isNull())
        return;
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(above);
        if (area && area->widget() && area->widget()->isAncestorOf(this)) {
            const QPoint inArea = mapTo(area->widget(), character.center());
            area->ensureVisible(inArea.x(), inArea.y(), 0, character.height());
            return;
        }
    }
}

#include "moc_PagedDocument.cpp"
