#pragma once

#include "server/articles/HtmlReader.h"

#include <QList>
#include <QString>
#include <QUrl>

// Writes the elements of a page's content as Markdown blocks: headings, paragraphs, lists,
// quotes, code, links and emphasis, without navigation, scripts and forms. Lists and quotes
// nest in the text no deeper than a few levels, and link addresses take at most `linkBudget`
// characters in all, so the Markdown stays within a small multiple of the page.
class MarkdownWriter
{
public:
    MarkdownWriter(const QUrl &base, qsizetype linkBudget);

    void open(const HtmlStartTag &tag);
    void close(QByteArrayView name);
    void text(const QString &text);
    // Ends the block being written.
    void finish();

    QString markdown() const;
    qint64 words() const { return m_words; }

    static constexpr int maxListDepth = 3;
    static constexpr int maxQuoteDepth = 3;
    // Deeper emphasis is written as plain text: each level copies what it wraps.
    static constexpr int maxOpenMarks = 8;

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
