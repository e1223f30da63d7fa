/*
 * Splits code into coloured runs in one left-to-right pass over grapheme clusters. runs keeps a
 * pending stretch of word characters or quoted text and flushes it whenever a quote or punctuation
 * character ends it. RunBuilder names each flushed word a keyword, a type name or plain. It then
 * merges a new run into the previous one when both have the same role and touch.
 */
#include "ui/kit/CodeHighlight.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace CodeHighlight {
namespace {

const QSet<QStringView> &keywords()
{
    // Built once, on first call; its views point into string literals, which live for the whole
    // program.
    static const QSet<QStringView> set = {
        u"actor",    u"class",   u"struct", u"enum",     u"func",      u"let",    u"var",
        u"return",   u"if",      u"else",   u"for",      u"while",     u"import", u"const",
        u"function", u"async",   u"await",  u"export",   u"default",   u"def",    u"from",
        u"public",   u"private", u"static", u"protocol", u"extension", u"guard",  u"switch",
        u"case",     u"try",     u"new",    u"type",     u"interface", u"fn",     u"pub",
        u"use",      u"select",  u"where",  u"insert",   u"update",    u"SELECT", u"FROM",
        u"WHERE",    u"INSERT",  u"UPDATE", u"sudo",     u"npm",       u"pnpm",   u"git",
        u"npx",      u"cd",      u"brew",   u"curl"};
    return set;
}

bool isQuote(QStringView character)
{
    return character == u"\"" || character == u"'" || character == u"`";
}

bool isWordCharacter(char32_t first)
{
    return first == U'_' || QChar::isLetter(first) || QChar::isNumber(first);
}

char32_t firstCodePoint(QStringView character)
{
    // An empty view gives 0, which is not a word character.
    return character.toUcs4().value(0);
}

class RunBuilder
{
public:
    explicit RunBuilder(QStringView code)
        : m_code(code)
    {}

    void append(qsizetype start, qsizetype length, Role role)
    {
        if (length == 0)
            return;
        // Touching runs of one role merge: "+=" is two punctuation graphemes but comes out as one
        // run, start 0, length 2.
        if (!m_runs.isEmpty() && m_runs.last().role == role &&
            m_runs.last().start + m_runs.last().length == start) {
            m_runs.last().length += length;
            return;
        }
        m_runs.append({start, length, role});
    }

    void appendWord(qsizetype start, qsizetype length)
    {
        if (length == 0)
            return;
        const QStringView word = m_code.mid(start, length);
        Role role = Role::Plain;
        if (isKeyword(word))
            role = Role::Keyword;
        else if (QChar::isUpper(firstCodePoint(word)))
            role = Role::TypeName;
        append(start, length, role);
    }

    QList<Run> take() { return std::move(m_runs); }

private:
    QStringView m_code;
    QList<Run> m_runs;
};

} // namespace

bool isKeyword(QStringView word)
{
    return keywords().contains(word);
}

QList<Run> runs(QStringView code)
{
    RunBuilder builder(code);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, code.data(), code.size());
    // The pending buffer is always the stretch from bufferStart to the current character.
    qsizetype bufferStart = 0;
    QStringView openQuote;
    qsizetype start = 0;
    // toNextBoundary returns -1 after the last boundary, which ends the loop; each pass looks at
    // the grapheme from start to end.
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        const QStringView character = code.mid(start, end - start);
        if (!openQuote.isEmpty()) {
            // Inside a quote, only the same quote closes it; other quotes and punctuation stay in
            // the string, so "it's" is one String run of length 6.
            if (character == openQuote) {
                builder.append(bufferStart, end - bufferStart, Role::String);
                bufferStart = end;
                openQuote = {};
            }
        } else if (isQuote(character)) {
            // The word before the quote is flushed, and the string starts at the quote itself.
            builder.appendWord(bufferStart, start - bufferStart);
            bufferStart = start;
            openQuote = character;
        } else if (!isWordCharacter(firstCodePoint(character))) {
            builder.appendWord(bufferStart, start - bufferStart);
            builder.append(start, end - start, Role::Punctuation);
            bufferStart = end;
        }
        start = end;
    }
    // A quote never closed colours everything to the end of the code as a string.
    if (!openQuote.isEmpty())
        builder.append(bufferStart, code.size() - bufferStart, Role::String);
    else
        builder.appendWord(bufferStart, code.size() - bufferStart);
    return builder.take();
}

} // namespace CodeHighlight
