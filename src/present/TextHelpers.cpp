/*
 * Line splitting that treats CR LF as one break, trimming of spaces and tabs only, and
 * capitalizing the first grapheme; each is a single pure function.
 */
#include "present/TextHelpers.h"

#include <QTextBoundaryFinder>

QStringList splitLines(const QString &text, Qt::SplitBehavior behavior)
{
    QStringList lines = text.split(u'\n');
    // Every line but the last ended at a line feed: a carriage return before it belongs
    // to the line break.
    for (qsizetype line = 0; line + 1 < lines.size(); ++line) {
        if (lines[line].endsWith(u'\r'))
            lines[line].chop(1);
    }
    if (behavior == Qt::SkipEmptyParts)
        lines.removeAll(QString());
    return lines;
}

QString trimSpacesAndTabs(const QString &text)
{
    const auto isSpaceOrTab = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString capitalizedFirst(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // This is the end of the first grapheme, or -1 for empty text. For "e" followed by a combining
    // accent, the end is 2, so both code units are upper-cased together.
    const qsizetype firstEnd = finder.toNextBoundary();
    if (firstEnd <= 0)
        return text;
    return text.left(firstEnd).toUpper() + text.mid(firstEnd);
}
