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

void ArticleSetter::start(MarkdownSegmentList pieces)
{
    m_pieces = std::move(pieces);
    m_next = m_pieces.begin();
    m_builder = std::make_unique<MarkdownDocument>(m_document, m_objects, m_appearance);
    setSlice();
}

void ArticleSetter::setSlice()
{
    const bool first = m_next == m_pieces.begin();
    QElapsedTimer slice;
    slice.start();
    // One edit block per slice: the document tells its layout and views of the change once.
    QTextCursor edit(&m_document);
    edit.beginEditBlock();
    qsizetype characters = 0;
    while (m_next != m_pieces.end() && slice.elapsed() < sliceTime.count() &&
           characters < sliceCharacters) {
        const MarkdownSegment piece = *m_next++;
        characters += piece.block.text.size() + 1;
        for (const QString &item : piece.block.items)
            characters += item.size() + 1;
        m_builder->append(piece);
    }
    edit.endEditBlock();
    if (first)
        emit started();
    if (isDone()) {
        m_pieces = {};
        m_next = m_pieces.end();
        emit done();
        return;
    }
    m_timer.start();
}

#include "moc_ArticleSetter.cpp"
