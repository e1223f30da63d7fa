#include "ui/reader/ArticleSetter.h"

#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"
#include "ui/cards/PageHandover.h"

#include <QAbstractTextDocumentLayout>
#include <QFutureWatcher>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QtConcurrent>

#include <mutex>

namespace {

// A page is deleted on the thread it lives on.
void dropPage(QTextDocument *page)
{
    if (page->thread() == QThread::currentThread())
        delete page;
    else
        page->deleteLater();
}

qsizetype costOf(const MarkdownSegment &portion)
{
    const MarkdownBlock &block = portion.block;
    switch (block.type) {
    case MarkdownBlock::Type::List: {
        qsizetype characters = 0;
        for (const InlineText &item : portion.inlines)
            characters += item.text.size() + ArticleSetter::rowCharacters;
        return characters;
    }
    case MarkdownBlock::Type::Code:
        return block.text.size() + ArticleSetter::rowCharacters * (block.text.count(u'\n') + 1);
    case MarkdownBlock::Type::Image:
        return ArticleSetter::pictureCharacters;
    default:
        return block.text.size() + ArticleSetter::rowCharacters;
    }
}

} // namespace

// The portions of an article in order: each piece, with a long list or code block cut into
// portions of a few items or lines. A piece is put together from the list once, when it is
// reached.
class ArticleSetter::PortionWalk
{
public:
    explicit PortionWalk(const MarkdownSegmentList &pieces)
        : m_piece(pieces.begin())
        , m_end(pieces.end())
    {}

    bool atEnd() const { return m_piece == m_end; }

    // The next portion goes on with a code block the last one is part of.
    bool continuesCode()
    {
        return !atEnd() && piece().block.type == MarkdownBlock::Type::Code &&
               (m_at > 0 || piece().joined);
    }

    MarkdownSegment take()
    {
        switch (piece().block.type) {
        case MarkdownBlock::Type::List:
            return takeItems();
        case MarkdownBlock::Type::Code:
            return takeLines();
        default: {
            MarkdownSegment portion = std::move(*m_current);
            advance();
            return portion;
        }
        }
    }

private:
    // The piece the next portion comes from.
    const MarkdownSegment &piece()
    {
        if (!m_current)
            m_current = *m_piece;
        return *m_current;
    }

    MarkdownSegment takeItems()
    {
        const MarkdownSegment &whole = *m_current;
        const qsizetype items = std::min(portionItems, whole.inlines.size() - m_at);
        MarkdownSegment portion{
            .block = MarkdownBlock::list(whole.block.items.mid(m_at, items), whole.block.ordered),
            .inlines = whole.inlines.mid(m_at, items),
            .joined = whole.joined || m_at > 0,
            .firstNumber = whole.firstNumber + int(m_at),
            .listLength = whole.listLength};
        m_at += items;
        if (m_at >= whole.inlines.size())
            advance();
        return portion;
    }

    MarkdownSegment takeLines()
    {
        const MarkdownSegment &whole = *m_current;
        const QString &text = whole.block.text;
        qsizetype cut = m_at;
        for (qsizetype lines = 0; lines < portionLines && cut >= 0; ++lines) {
            cut = text.indexOf(u'\n', cut);
            if (cut >= 0)
                ++cut;
        }
        const bool last = cut < 0;
        MarkdownSegment portion{.block = MarkdownBlock::code(
                                    last ? text.sliced(m_at) : text.sliced(m_at, cut - 1 - m_at)),
                                .joined = whole.joined || m_at > 0};
        if (last)
            advance();
        else
            m_at = cut;
        return portion;
    }

    void advance()
    {
        ++m_piece;
        m_at = 0;
        m_current.reset();
    }

    MarkdownSegmentList::const_iterator m_piece;
    MarkdownSegmentList::const_iterator m_end;
    // Where the next portion starts in the piece: an item of a list, a character of code.
    qsizetype m_at = 0;
    std::optional<MarkdownSegment> m_current;
};

// Gathers the portions into pages, one page at a time for the worker that sets it.
class ArticleSetter::Gatherer
{
public:
    explicit Gatherer(SharedSegments pieces)
        : m_pieces(std::move(pieces))
        , m_walk(*m_pieces)
    {}

    // The next page's portions into the order, with its place; no place when every page is
    // gathered. The number of pages once the last is gathered.
    std::pair<qsizetype, std::optional<qsizetype>> next(PageOrder &order)
    {
        const std::lock_guard lock(m_mutex);
        if (m_walk.atEnd())
            return {-1, m_pages};
        order.previous = std::move(m_previous);
        qsizetype filled = 0;
        do {
            order.portions.append(m_walk.take());
            filled += costOf(order.portions.constLast());
        } while (!m_walk.atEnd() && filled < pageCharacters);
        order.continued = m_walk.continuesCode();
        m_previous = order.portions.constLast();
        const qsizetype index = m_pages++;
        return {index, m_walk.atEnd() ? std::optional(m_pages) : std::nullopt};
    }

private:
    std::mutex m_mutex;
    SharedSegments m_pieces;
    PortionWalk m_walk;
    std::optional<MarkdownSegment> m_previous;
    qsizetype m_pages = 0;
};

ArticleSetter::ArticleSetter(Appearance appearance, qreal width, Deliver deliver, QObject *parent)
    : QObject(parent)
    , m_appearance(appearance)
    , m_width(width)
    , m_deliver(std::move(deliver))
{}

ArticleSetter::~ArticleSetter()
{
    m_cancelled->store(true);
}

void ArticleSetter::start(SharedSegments pieces)
{
    m_gatherer = std::make_shared<Gatherer>(std::move(pieces));
    setMore();
}

// A watcher, unlike a continuation with a context, stops safely when the setter goes while
// the work is still running.
template<typename T, typename Then> void ArticleSetter::whenDone(QFuture<T> future, Then then)
{
    auto *watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then(watcher->result());
    });
    watcher->setFuture(std::move(future));
}

void ArticleSetter::setMore()
{
    // One thread of the shared pool is always left to the program's other tasks, and pages
    // done early wait for those above them without more being started.
    const int most = std::max(1, QThreadPool::globalInstance()->maxThreadCount() - 1);
    const PageOrder blank{
        .appearance = m_appearance, .width = m_width, .thread = thread(), .cancelled = m_cancelled};
    while (!m_pages && m_underWay < most) {
        ++m_underWay;
        // Below the pool's other work: a long article never holds up the program's other
        // tasks for long.
        whenDone(QtConcurrent::task(&ArticleSetter::setNext)
                     .withArguments(m_gatherer, blank)
                     .withPriority(-1)
                     .spawn(),
                 [this](SetPage set) { arrive(std::move(set)); });
    }
}

ArticleSetter::SetPage ArticleSetter::setNext(const std::shared_ptr<Gatherer> &gatherer,
                                              PageOrder blank)
{
    if (blank.cancelled->load())
        return {};
    const auto [index, pages] = gatherer->next(blank);
    return {.index = index, .page = index < 0 ? Page() : setPage(blank), .pages = pages};
}

// On a worker thread: the page is set and laid out whole, then handed to the main thread.
ArticleSetter::Page ArticleSetter::setPage(const PageOrder &order)
{
    auto page = std::make_unique<QTextDocument>();
    page->setDocumentMargin(0);
    page->setUndoRedoEnabled(false);
    page->setTextWidth(order.width);
    if (!fill(*page, order))
        return {};
    // Asking the size lays out what the edit left to lay out later.
    page->documentLayout()->documentSize();
    PageHandover::toThread(*page, order.thread);
    return Page(page.release(), dropPage);
}

bool ArticleSetter::fill(QTextDocument &page, const PageOrder &order)
{
    auto *objects = new DocumentObjects(page, nullptr, order.appearance);
    MarkdownDocument builder(page, objects, order.appearance);
    if (order.previous)
        builder.goOnAfter(*order.previous);
    // One edit: the page is laid out once, at its end.
    QTextCursor edit(&page);
    edit.beginEditBlock();
    const QList<MarkdownSegment> &portions = order.portions;
    for (qsizetype at = 0; at < portions.size();) {
        if (order.cancelled->load())
            return false;
        if (!MarkdownDocument::isQuoteRow(portions[at])) {
            builder.append(portions[at++]);
            continue;
        }
        const qsizetype first = at;
        while (at < portions.size() && at - first < portionItems &&
               MarkdownDocument::isQuoteRow(portions[at]))
            ++at;
        builder.appendQuoteRows(portions.mid(first, at - first));
    }
    builder.endPage(order.continued);
    edit.endEditBlock();
    return !order.cancelled->load();
}

void ArticleSetter::arrive(SetPage set)
{
    if (set.pages)
        m_pages = set.pages;
    if (set.index < 0)
        --m_underWay;
    else
        m_early.emplace(set.index, std::move(set.page));
    for (auto next = m_early.find(m_delivered); next != m_early.end();
         next = m_early.find(m_delivered)) {
        Page ready = std::move(next->second);
        m_early.erase(next);
        --m_underWay;
        if (ready)
            m_deliver(std::move(ready));
        if (m_delivered++ == 0)
            emit started();
    }
    if (isDone() && !std::exchange(m_doneSent, true))
        emit done();
    setMore();
}

#include "moc_ArticleSetter.cpp"
