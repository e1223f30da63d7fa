#pragma once

#include "present/MarkdownSegments.h"
#include "ui/kit/DynamicColor.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

using SharedSegments = std::shared_ptr<const MarkdownSegmentList>;

class DocumentObjects;
class MarkdownDocument;
class QTextDocument;

// Sets an article's pieces into a document a slice at a time, so that the main thread
// never holds on for long and the first screen shows early.
class ArticleSetter : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds sliceTime{20};
    // Laying the text out costs about as much again as setting it, so a slice also stops
    // at this many characters, each piece or list row and each block it makes counted as
    // this many more: a block of one word costs about as much to set and lay out as a few
    // dozen characters.
    static constexpr qsizetype sliceCharacters = 12 * 1024;
    static constexpr qsizetype blockCharacters = 48;
    static constexpr qsizetype rowCharacters = 12;
    // A long list is set this many items at a time, short quotes this many together.
    static constexpr qsizetype portionItems = 64;

    ArticleSetter(QTextDocument &document, DocumentObjects *objects, Appearance appearance,
                  QObject *parent = nullptr);
    ~ArticleSetter() override;

    // Starts setting; pieces of an earlier start that are not set yet are dropped.
    void start(SharedSegments pieces);
    bool isDone() const { return (!m_pieces || m_next == m_pieces->end()) && !m_current; }

signals:
    // The first slice is in.
    void started();
    // The last piece is in.
    void done();

private:
    void setSlice();
    // Sets the next piece, or the next items of a long list; returns what that cost, in
    // characters.
    qsizetype setPortion();
    // Appends the piece; returns what that cost, in characters.
    qsizetype append(const MarkdownSegment &piece);
    // Appends the short quote and those that follow it, up to a portion; returns what that
    // cost, in characters.
    qsizetype appendQuoteRows(const MarkdownSegment &first);
    // What setting the pieces cost, in characters, given the blocks the document had before.
    qsizetype cost(const QList<MarkdownSegment> &pieces, int blocksBefore) const;

    QTextDocument &m_document;
    DocumentObjects *m_objects;
    Appearance m_appearance;
    SharedSegments m_pieces;
    std::unique_ptr<MarkdownDocument> m_builder;
    MarkdownSegmentList::const_iterator m_next;
    // The list being set, and its next item.
    std::optional<MarkdownSegment> m_current;
    qsizetype m_item = 0;
    QTimer m_timer;
};
