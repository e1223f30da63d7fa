/*
 * Cuts an article's parsed pieces into pages and sets each page into a text document for the page
 * setter. A PortionWalk steps through the shared list and copies a piece only when it reaches it,
 * splitting a long list into runs of portionItems items and a long code block into runs of
 * portionLines lines. A Gatherer, made on each start and held by the closure handed to the page
 * setter, pulls portions until their cost reaches pageCharacters and returns a closure that fills
 * the page. Each page also carries the last portion of the page before it, and whether its code
 * block goes on into the next.
 */
#include "ui/reader/ArticleSetter.h"

#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"

#include <QTextDocument>

namespace {

// Characters plus rowCharacters for each list item, each code line or the piece itself; a picture
// costs pictureCharacters flat. A code block of 100 characters with two line breaks costs 100 + 12
// × 3 = 136.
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
    // The iterators point into the list the Gatherer keeps alive through its shared pointer, so
    // the walk must not outlive it.
    explicit PortionWalk(const MarkdownSegmentList &pieces)
        : m_piece(pieces.begin())
        , m_end(pieces.end())
    {}

    bool atEnd() const { return m_piece == m_end; }

    // The next portion goes on with a code block the last one is part of.
    bool continuesCode()
    {
        // Not const, because piece() copies the next piece into m_current. A code portion goes on
        // when its piece was already partly taken (m_at > 0) or is itself joined to the one
        // before.
        return !atEnd() && piece().block.type == MarkdownBlock::Type::Code &&
               (m_at > 0 || piece().joined);
    }

    MarkdownSegment take()
    {
        // Every caller checks atEnd first; piece() dereferences m_piece.
        switch (piece().block.type) {
        case MarkdownBlock::Type::List:
            return takeItems();
        case MarkdownBlock::Type::Code:
            return takeLines();
        default: {
            // Any other piece goes whole: the copy is moved out, and advance drops the emptied
            // optional.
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
        // The copy is made here, once per piece, when it is first reached.
        if (!m_current)
            m_current = *m_piece;
        return *m_current;
    }

    MarkdownSegment takeItems()
    {
        const MarkdownSegment &whole = *m_current;
        // With 150 items, the calls take 64, 64 and then min(64, 22) = 22, and the last one
        // reaches 150 and advances. firstNumber plus m_at keeps an ordered list's numbers running,
        // and every portion after the first is marked joined.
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
        // Finds up to portionLines line breaks from m_at, with cut standing just past each one;
        // when a break is missing, cut falls to -1 and the rest of the block is the last portion.
        for (qsizetype lines = 0; lines < portionLines && cut >= 0; ++lines) {
            cut = text.indexOf(u'\n', cut);
            if (cut >= 0)
                ++cut;
        }
        const bool last = cut < 0;
        // A portion that is not the last stops before its final line break. For "a\nb\nc" with two
        // lines a portion, the first is "a\nb" and m_at becomes 4, and the second is "c".
        MarkdownSegment portion{.block = MarkdownBlock::code(
                                    last ? text.sliced(m_at) : text.sliced(m_at, cut - 1 - m_at)),
                                .joined = whole.joined || m_at > 0};
        if (last)
            advance();
        else
            m_at = cut;
        return portion;
    }

    // Moves to the next piece and forgets the copy, so that piece() copies the new one.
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

// Gathers the portions into pages, one page at a time for the worker that sets it; the page
// setter asks it one call at a time.
class ArticleSetter::Gatherer
{
public:
    // Owns the shared list before the walk is made from it; the member order here is what makes
    // the walk's iterators valid.
    explicit Gatherer(SharedSegments pieces)
        : m_pieces(std::move(pieces))
        , m_walk(*m_pieces)
    {}

    PageSetter::Gathered next(Appearance appearance)
    {
        // An empty Gathered tells the page setter there is nothing more.
        if (m_walk.atEnd())
            return {};
        // The first page has no previous portion; each later page takes the last portion of the
        // one before it.
        PageOrder order{.previous = std::move(m_previous)};
        qsizetype filled = 0;
        // A page takes at least one portion and stops at the first that brings it to
        // pageCharacters or more. Portions costing 20000 and then 15000 make a page of 35000.
        do {
            order.portions.append(m_walk.take());
            filled += costOf(order.portions.constLast());
        } while (!m_walk.atEnd() && filled < pageCharacters);
        // Asked after the loop, when the walk stands at the first portion of the next page.
        order.continued = m_walk.continuesCode();
        m_previous = order.portions.constLast();
        // The fill closure holds its own copy of the order and the appearance, and needs nothing
        // from the gatherer.
        return {.fill =
                    [order = std::move(order), appearance](QTextDocument &page,
                                                           const std::atomic_bool &cancelled) {
                        return fill(page, order, appearance, cancelled);
                    },
                .last = m_walk.atEnd()};
    }

private:
    SharedSegments m_pieces;
    PortionWalk m_walk;
    std::optional<MarkdownSegment> m_previous;
};

// The page setter is a child of this object, and its started and done signals are passed on as
// this object's own.
ArticleSetter::ArticleSetter(Appearance appearance, qreal width, Deliver deliver, QObject *parent)
    : QObject(parent)
    , m_appearance(appearance)
    , m_pages(new PageSetter(width, std::move(deliver), this))
{
    connect(m_pages, &PageSetter::started, this, &ArticleSetter::started);
    connect(m_pages, &PageSetter::done, this, &ArticleSetter::done);
}

void ArticleSetter::start(SharedSegments pieces)
{
    auto gatherer = std::make_shared<Gatherer>(std::move(pieces));
    // The appearance is captured when setting starts, and every page uses it.
    m_pages->start([gatherer, appearance = m_appearance] { return gatherer->next(appearance); });
}

// The cancel flag is checked before each portion or run of quote rows, so a cancelled page stops
// partway and returns false.
bool ArticleSetter::fill(QTextDocument &page, const PageOrder &order, Appearance appearance,
                         const std::atomic_bool &cancelled)
{
    auto *objects = new DocumentObjects(page, nullptr, appearance);
    MarkdownDocument builder(page, objects, appearance);
    if (order.previous)
        builder.goOnAfter(*order.previous);
    const QList<MarkdownSegment> &portions = order.portions;
    for (qsizetype at = 0; at < portions.size();) {
        if (cancelled.load())
            return false;
        if (!MarkdownDocument::isQuoteRow(portions[at])) {
            builder.append(portions[at++]);
            continue;
        }
        const qsizetype first = at;
        // Consecutive quote rows are set together, at most portionItems at a time: a run of 70
        // goes in as 64 and then 6.
        while (at < portions.size() && at - first < portionItems &&
               MarkdownDocument::isQuoteRow(portions[at]))
            ++at;
        builder.appendQuoteRows(portions.mid(first, at - first));
    }
    builder.endPage(order.continued);
    return true;
}

#include "moc_ArticleSetter.cpp"
