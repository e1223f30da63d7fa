#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The lines of a code clip as stretches of its text, found in one pass, so that a long
// listing is never copied line by line before it is drawn. A line feed ends a line, with a
// carriage return before it; a text ending in a line break has a last, empty line.
class CodeLines
{
public:
    // The lines shown before "Show all".
    static int limit(bool compact) { return compact ? 10 : 18; }
    // The fold control: only in the full layout, and only for more lines than the limit.
    static bool foldable(qsizetype lineCount, bool compact);
    // "Show less", or "Show all 19 lines".
    static QString foldLabel(bool showingAll, qsizetype lineCount);

    CodeLines() = default;
    explicit CodeLines(QString text);

    qsizetype count() const { return m_starts.size(); }
    // The line without its line break.
    QStringView line(qsizetype index) const;
    // The index of the line with the most UTF-16 units.
    qsizetype longest() const { return m_longest; }
    const QString &text() const { return m_text; }

private:
    QString m_text;
    QList<qsizetype> m_starts;
    QList<qsizetype> m_lengths;
    qsizetype m_longest = 0;
};
