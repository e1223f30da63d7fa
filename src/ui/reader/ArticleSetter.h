#pragma once

#include "present/MarkdownSegments.h"
#include "ui/kit/DynamicColor.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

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
    // at this many characters.
    static constexpr qsizetype sliceCharacters = 12 * 1024;

    ArticleSetter(QTextDocument &document, DocumentObjects *objects, Appearance appearance,
                  QObject *parent = nullptr);
    ~ArticleSetter() override;

    // Starts setting; pieces of an earlier start that are not set yet are dropped.
    void start(MarkdownSegmentList pieces);
    bool isDone() const { return m_next == m_pieces.end(); }

signals:
    // The first slice is in.
    void started();
    // The last piece is in.
    void done();

private:
    void setSlice();

    QTextDocument &m_document;
    DocumentObjects *m_objects;
    Appearance m_appearance;
    MarkdownSegmentList m_pieces;
    std::unique_ptr<MarkdownDocument> m_builder;
    MarkdownSegmentList::const_iterator m_next = m_pieces.end();
    QTimer m_timer;
};
