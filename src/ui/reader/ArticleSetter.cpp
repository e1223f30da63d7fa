#include "ui/reader/ArticleSetter.h"

#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFutureWatcher>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QtConcurrent>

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
    if (portion.block.type != MarkdownBlock::Type::List)
        return portion.block.text.size() + ArticleSetter::rowCharacters;
    qsizetype characters = 0;
    for (const InlineText &item : portion.inlines)
        characters += item.text.size() + ArticleSetter::rowCharacters;
    return characters;
}

// Pages never end inside a code block, nor after a piece that keeps space below itself,
// which the page after would not know of.
bool mayEndBetween(const MarkdownSegment &last, const MarkdownSegment &next)
{
    const auto type = last.block.type;
    return type != MarkdownBlock::Type::Code && type != MarkdownBlock::Type::Rule &&
           !(next.block.type == MarkdownBlock::Type::Code && next.joined);
}

} // namespace

// The portions of an article in order: each piece, with a long list cut into portions of a
// few items. A piece is put together from the list once, when it is reached.
class ArticleSetter::PortionWalk
{
public:
    explicit PortionWalk(const MarkdownSegmentList &pieces)
        : m_piece(pieces.begin())
        , m_end(pieces.end())
    {}

    bool atEnd() const { return m_piece == m_end; }

    // The piece the next portion comes from.
    const MarkdownSegment &piece()
    {
        if (!m_current)
            m_current = *m_piece;
        return *m_current;
    }

    MarkdownSegment take()
    {
        const MarkdownSegment &whole = piece();
        if (whole.block.type != MarkdownBlock::Type::List) {
            MarkdownSegment portion = std::move(*m_current);
            advance();
            return portion;
        }
        const qsizetype items = std::min(portionItems, whole.inlines.size() - m_item);
        MarkdownSegment portion{
            .block = MarkdownBlock::list(whole.block.items.mid(m_item, items), whole.block.ordered),
            .inlines = whole.inlines.mid(m_item, items),
            .joined = whole.joined || m_item > 0,
            .firstNumber = whole.firstNumber + int(m_item),
            .listLength = whole.listLength};
        m_item += items;
        if (m_item >= whole.inlines.size())
            advance();
        return portion;
    }

private:
    void advance()
    {
        ++m_piece;
        m_item = 0;
        m_current.reset();
    }

    MarkdownSegmentList::const_iterator m_piece;
    MarkdownSegmentList::const_iterator m_end;
    qsizetype m_item = 0;
    std::optional<MarkdownSegment> m_current;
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
    const PageOrder blank{
        .appearance = m_appearance, .width = m_width, .thread = thread(), .cancelled = m_cancelled};
    whenDone(QtConcurrent::run([pieces, blank] { return plan(pieces, blank); }),
             [this](std::vector<QFuture<Page>> futures) { follow(std::move(futures)); });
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

std::vector<QFuture<ArticleSetter::Page>> ArticleSetter::plan(const SharedSegments &pieces,
                                                              PageOrder blank)
{
    std::vector<QFuture<Page>> futures;
    PortionWalk walk(*pieces);
    PageOrder order = blank;
    qsizetype filled = 0;
    while (!walk.atEnd() && !blank.cancelled->load()) {
        order.portions.append(walk.take());
        const MarkdownSegment &last = order.portions.constLast();
        filled += costOf(last);
        if (!walk.atEnd() && (filled < pageCharacters || !mayEndBetween(last, walk.piece())))
            continue;
        PageOrder next = blank;
        next.previous = last;
        // Below the pool's other work: a long article never holds up the program's other
        // tasks for long.
        futures.push_back(QtConcurrent::task(&ArticleSetter::setPage)
                              .withArguments(std::move(order))
                              .withPriority(-1)
                              .spawn());
        order = std::move(next);
        filled = 0;
    }
    return futures;
}

void ArticleSetter::follow(std::vector<QFuture<Page>> futures)
{
    m_planned = true;
    m_pages = qsizetype(futures.size());
    for (qsizetype index = 0; index < m_pages; ++index)
        whenDone(std::move(futures[size_t(index)]),
                 [this, index](Page page) { arrive(index, std::move(page)); });
    if (m_pages == 0)
        emit done();
}

// On a worker thread: the page is set and laid out whole, then handed to the main thread.
ArticleSetter::Page ArticleSetter::setPage(const PageOrder &order)
{
    if (order.cancelled->load())
        return {};
    auto *page = new QTextDocument;
    page->setDocumentMargin(0);
    page->setUndoRedoEnabled(false);
    page->setTextWidth(order.width);
    fill(*page, order);
    // Asking the size lays out what the edit left to lay out later.
    page->documentLayout()->documentSize();
    page->moveToThread(order.thread);
    return Page(page, dropPage);
}

void ArticleSetter::fill(QTextDocument &page, const PageOrder &order)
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
    edit.endEditBlock();
}

void ArticleSetter::arrive(qsizetype index, Page page)
{
    m_early.emplace(index, std::move(page));
    for (auto next = m_early.find(m_delivered); next != m_early.end();
         next = m_early.find(m_delivered)) {
        Page ready = std::move(next->second);
        m_early.erase(next);
        if (ready)
            m_deliver(std::move(ready));
        if (m_delivered++ == 0)
            emit started();
    }
    if (isDone())
        emit done();
}

#include "moc_ArticleSetter.cpp"
