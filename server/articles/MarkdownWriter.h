#pragma once

#include "server/articles/HtmlReader.h"

#include <QList>
#include <QString>
#include <QUrl>

// Writes the elements of a page's content as Markdown blocks: headings, paragraphs, lists,
// quotes, code, links, emphasis and the content's pictures, without navigation, scripts and
// forms. A picture is a block of its own, written after the block it stands in. Lists and
// quotes nest in the text no deeper than a few levels, and link and picture addresses take at
// most `linkBudget` characters in all, so the Markdown stays within a small multiple of the
// page.
class MarkdownWriter
{
public:
    // A short paragraph near the top of the content, where a byline stands: its place in the
    // Markdown and its text without Markdown.
    struct LeadParagraph
    {
        qsizetype from = 0;
        qsizetype to = 0;
        QString plain;
    };

    MarkdownWriter(const QUrl &base, qsizetype linkBudget);

    void open(const HtmlStartTag &tag);
    void close(QByteArrayView name);
    void text(const QString &text);
    // Ends the block being written.
    void finish();

    QString markdown() const;
    qint64 words() const { return m_words; }
    const QList<LeadParagraph> &leadParagraphs() const { return m_leadParagraphs; }

    static constexpr int maxListDepth = 3;
    static constexpr int maxQuoteDepth = 3;
    // Deeper emphasis is written as plain text: each level copies what it wraps.
    static constexpr int maxOpenMarks = 8;
    // The blocks at the top that may hold a byline, and the longest text of one.
    static constexpr int leadBlocks = 16;
    static constexpr qsizetype longestLead = 100;

private:
    enum class MarkKind { Link, Strong, Bold, Emphasis, Italic, Code };

    struct Mark
    {
        MarkKind kind;
        qsizetype position = 0;
        QString href;
    };

    void openContent(const HtmlStartTag &tag);
    static MarkKind markKindOf(QByteArrayView name);
    void openMark(const HtmlStartTag &tag);
    void openListItem();
    void closeMark(MarkKind kind);
    std::optional<QString> wrapped(const Mark &mark, const QString &inner);
    std::optional<QString> linkTarget(const QString &href);
    // The address as the Markdown writes it, while the budget for addresses lasts.
    std::optional<QString> spendAddress(const QUrl &target);
    void notePicture(const HtmlStartTag &tag);
    void writePictures();
    void noteLeadParagraph(qsizetype from);
    void openInPre(QByteArrayView name);
    void closeInPre(QByteArrayView name);
    void takeText(const QString &text);
    void endPre();
    void endBlock();
    // Separates a block from the one before: list items follow each other line by line.
    void startBlock(bool listItem);

    QUrl m_base;
    qsizetype m_linkBudget = 0;
    QString m_markdown;
    bool m_lastBlockListItem = false;
    QString m_line;
    bool m_lineHasText = false;
    QString m_plain;        // the line's text without Markdown, while it may still be a lead's
    QStringList m_pictures; // the pictures of the block being written, as Markdown lines
    qint64 m_blocks = 0;
    QList<LeadParagraph> m_leadParagraphs;
    QString m_prefix;
    bool m_listItem = false;
    QList<Mark> m_marks;
    int m_marksOverflow = 0;
    QList<int> m_lists; // -1 for a bulleted list, else the last number of an ordered one
    int m_quoteDepth = 0;
    int m_articleDepth = 0;
    int m_preDepth = 0;
    QString m_pre;
    int m_skipDepth = 0;
    qint64 m_words = 0;
};

namespace MarkdownText {

// Runs of letters and digits.
qint64 countWords(QStringView text);

} // namespace MarkdownText
