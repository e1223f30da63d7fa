/*
 * Splits a Markdown text into prose blocks in one pass over its lines. Anchored single-line
 * patterns decide where a block starts or ends, and a Gatherer collects the lines of the block in
 * hand. blocks() calls end() at each boundary and add() for each line of prose, and add() strips
 * inline marks through plainInline() before storing the line. Fenced code is skipped whole, and
 * stepping into or out of a quote always closes the block.
 */
#include "server/filing/MarkdownProse.h"

#include <QRegularExpression>

namespace MarkdownProse {

namespace {

// Each pattern is one line's worth: no nested repeats, so a long line of marks stays linear.
const QRegularExpression &fence()
{
    // Up to three leading spaces are allowed, as in the other block patterns; whatever follows the
    // fence mark is not looked at.
    static const QRegularExpression pattern(QStringLiteral(R"(^ {0,3}(```|~~~))"));
    return pattern;
}

const QRegularExpression &heading()
{
    // One to six # marks must be followed by whitespace or the end of the line, so "#tag" stays
    // prose.
    static const QRegularExpression pattern(QStringLiteral(R"(^ {0,3}#{1,6}(\s|$))"));
    return pattern;
}

// A rule, or the underline that makes the paragraph above it a heading.
const QRegularExpression &ruleOrUnderline()
{
    // Matches a run of equals signs, or three or more of one of -, * or _ with optional spaces
    // between them: "- - -" matches and "--" does not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^ {0,3}(=+|(?:-[ \t]*){3,}|(?:\*[ \t]*){3,}|(?:_[ \t]*){3,})$)"));
    return pattern;
}

const QRegularExpression &listMarker()
{
    // Matches a bullet, or an ordered number of up to nine digits, then whitespace and an optional
    // task box; the whole match is cut off so only the item's words are kept.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:[-*+]|\d{1,9}[.)])\s+(?:\[[ xX]\]\s+)?)"));
    return pattern;
}

const QRegularExpression &quoteMarks()
{
    // Nested > marks match as one run, so depth is not kept; the match length is how much the
    // caller cuts from the line.
    static const QRegularExpression pattern(QStringLiteral(R"(^ {0,3}(?:>[ \t]?)+)"));
    return pattern;
}

// The paragraphs and items being gathered, one block at a time.
class Gatherer
{
public:
    // A line that strips to nothing is stored as an empty entry, which end() removes.
    void add(const QString &line) { m_lines.append(plainInline(line.trimmed())); }

    void end()
    {
        // Removing the empty entries keeps them from adding double spaces when the lines are
        // joined.
        m_lines.removeAll(QString());
        if (!m_lines.isEmpty())
            m_blocks.append(m_lines.join(QLatin1Char(' ')));
        m_lines.clear();
    }

    // Setext: the paragraph so far was a heading.
    void drop() { m_lines.clear(); }

    // The end() call flushes the last block, so a text that does not end in a blank line still
    // keeps its last paragraph.
    QStringList take()
    {
        end();
        return m_blocks;
    }

private:
    QStringList m_lines;
    QStringList m_blocks;
};

} // namespace

QStringList blocks(const QString &text)
{
    Gatherer gathered;
    bool inFence = false;
    bool quoted = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (fence().match(line).hasMatch()) {
            gathered.end();
            inFence = !inFence;
            continue;
        }
        if (inFence)
            continue;
        const QRegularExpressionMatch quote = quoteMarks().match(line);
        // A change in quoting ends the block, so a quoted paragraph never merges with the prose
        // around it.
        if (quote.hasMatch() != quoted)
            gathered.end();
        quoted = quote.hasMatch();
        if (quoted)
            line.remove(0, quote.capturedLength());
        // Blank lines and headings both end the block, and the heading's own words are dropped.
        if (line.trimmed().isEmpty() || heading().match(line).hasMatch()) {
            gathered.end();
        } else if (ruleOrUnderline().match(line).hasMatch()) {
            // Tested before list markers, so "* * *" is a rule and not an item. Directly under a
            // paragraph this discards that paragraph as a setext heading; after a blank line there
            // is nothing left to discard.
            gathered.drop();
        } else if (const QRegularExpressionMatch item = listMarker().match(line); item.hasMatch()) {
            // Each item starts a new block, and lines without a marker that follow it join the
            // item.
            gathered.end();
            gathered.add(line.mid(item.capturedLength()));
        } else {
            gathered.add(line);
        }
    }
    return gathered.take();
}

// Each pattern runs on the output of the one before, so links are reduced before emphasis:
// "**[docs](x)**" becomes "**docs**" and then "docs".
QString plainInline(const QString &line)
{
    // Pictures and links keep their words; emphasis, struck and code text lose their marks.
    static const QList<std::pair<QRegularExpression, QString>> marks{
        {QRegularExpression(QStringLiteral(R"(!?\[([^\]\n]*)\]\([^)\n]*\))")),
         QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"(!?\[([^\]\n]*)\]\[[^\]\n]*\])")),
         QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"(<((?:https?|mailto):[^>\s]*)>)")),
         QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"(`+([^`\n]+)`+)")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"((\*\*|__|~~)(?=\S)([^*_~\n]+)(?<=\S)\1)")),
         QStringLiteral("\\2")},
        {QRegularExpression(QStringLiteral(R"((?<![\w*])\*(?=\S)([^*\n]+)(?<=\S)\*(?![\w*]))")),
         QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"((?<![\w_])_(?=\S)([^_\n]+)(?<=\S)_(?![\w_]))")),
         QStringLiteral("\\1")},
    };
    QString plain = line;
    for (const auto &[pattern, words] : marks)
        plain.replace(pattern, words);
    return plain.trimmed();
}

} // namespace MarkdownProse
