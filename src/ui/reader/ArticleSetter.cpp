#include "ui/reader/ArticleSetter.h"

#include "ui/cards/MarkdownDocument.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

ArticleSetter::~ArticleSetter() = default;

ArticleSetter::ArticleSetter(QTextDocument &document, DocumentObjects *objects,
                             Appearance appearance, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_objects(objects)
    , m_appearance(appearance)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ArticleSetter::setSlice);
}

void ArticleSetter::start(SharedSegments pieces)
{
    m_pieces = std::move(pieces);
    m_next = m_pieces->begin();
    m_current.reset();
    m_builder = std::make_unique<MarkdownDocument>(m_document, m_objects, m_appearance);
    setSlice();
}

void ArticleSetter::setSlice()
{
    const bool first = m_next == m_pieces->begin() && !m_current;
    QElapsedTimer slice;
    slice.start();
    // One edit block per slice: the document tells its layout and views of the change once.
    QTextCursor edit(&m_document);
    edit.beginEditBlock();
    qsizetype characters = 0;
    while (!isDone() && slice.elapsed() < sliceTime.count() && characters < sliceCharacters)
        characters += setPortion();
    edit.endEditBlock();
    if (first)
        emit started();
    if (isDone()) {
        m_pieces.reset();
        emit done();
        return;
    }
    m_timer.start();
}

qsizetype ArticleSetter::setPortion()
{
    if (!m_current) {
        const MarkdownSegment piece = *m_next++;
        if (MarkdownDocument::isQuoteRow(piece))
            return appendQuoteRows(piece);
        if (piece.block.type != MarkdownBlock::Type::List)
            return append(piece);
        m_current = piece;
        m_item = 0;
    }
    const MarkdownSegment &list = *m_current;
    const MarkdownSegment portion{
        .block =
            MarkdownBlock::list(list.block.items.mid(m_item, portionItems), list.block.ordered),
        .inlines = list.inlines.mid(m_item, portionItems),
        .joined = list.joined || m_item > 0,
        .firstNumber = list.firstNumber + int(m_item),
        .listLength = list.listLength};
    m_item += portion.inlines.size();
    if (m_item >= list.inlines.size())
        m_current.reset();
    return append(portion);
}

qsizetype ArticleSetter::append(const MarkdownSegment &piece)
{
    const int blocks = m_document.blockCount();
    m_builder->append(piece);
    return cost({piece}, blocks);
}

qsizetype ArticleSetter::appendQuoteRows(const MarkdownSegment &first)
{
    QList<MarkdownSegment> rows{first};
    while (rows.size() < portionItems && m_next != m_pieces->end()) {
        MarkdownSegment next = *m_next;
        if (!MarkdownDocument::isQuoteRow(next))
            break;
        rows.append(std::move(next));
        ++m_next;
    }
    const int blocks = m_document.blockCount();
    m_builder->appendQuoteRows(rows);
    return cost(rows, blocks);
}

qsizetype ArticleSetter::cost(const QList<MarkdownSegment> &pieces, int blocksBefore) const
{
    qsizetype characters = blockCharacters * (m_document.blockCount() - blocksBefore);
    for (const MarkdownSegment &piece : pieces) {
        characters += piece.block.text.size() + rowCharacters;
        for (const QString &item : piece.block.items)
            characters += item.size() + rowCharacters;
    }
    return characters;
}

#include "moc_ArticleSetter.cpp"
