/*
 * Gives tests one assertion, matches, which checks written bytes against a stored file or rewrites
 * that file on request. On a mismatch, lineDiff turns the two line lists into an edit script.
 * readableDiff then keeps the changed entries with their context, and visible makes each shown
 * line's lookalike characters readable.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

// Compares a written document with its expected file byte for byte. A mismatch is shown
// as the differing lines ("-" expected, "+" written) with two lines of context, and with
// characters that look alike on a terminal (tabs, non-breaking and other special spaces,
// trailing spaces, control characters) spelled out as \uXXXX.
//
// QUILLMOOR_UPDATE_GOLDEN=1 writes the document into the file instead, for review with git.
namespace GoldenFile {

namespace detail {

inline QString visible(const QString &line)
{
    qsizetype trailingSpaces = 0;
    while (trailingSpaces < line.size() && line[line.size() - 1 - trailingSpaces] == u' ')
        ++trailingSpaces;
    QString shown;
    for (qsizetype at = 0; at < line.size(); ++at) {
        const QChar character = line[at];
        const bool trailing = at >= line.size() - trailingSpaces;
        // A plain space is escaped only when it trails, while tabs, no-break spaces and other
        // space characters are escaped wherever they are.
        const bool lookalike = character.isSpace() && character != u' ';
        if (trailing || lookalike || character.category() == QChar::Other_Control)
            shown += QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += character;
    }
    return shown;
}

// Lines of a longest common subsequence table, turned into an edit script: ' ', '-', '+'.
inline QList<std::pair<char, QString>> lineDiff(const QStringList &expected,
                                                const QStringList &actual)
{
    const qsizetype rows = expected.size();
    const qsizetype columns = actual.size();
    // common[r][c] is the length of the longest common subsequence of expected from r and actual
    // from c. The extra zero row and column end the recurrence, which fills the table from the
    // bottom right.
    QList<QList<int>> common(rows + 1, QList<int>(columns + 1, 0));
    for (qsizetype row = rows - 1; row >= 0; --row)
        for (qsizetype column = columns - 1; column >= 0; --column)
            common[row][column] = expected[row] == actual[column]
                                      ? common[row + 1][column + 1] + 1
                                      : std::max(common[row + 1][column], common[row][column + 1]);

    QList<std::pair<char, QString>> script;
    qsizetype row = 0;
    qsizetype column = 0;
    // An equal pair is kept as context. Otherwise a deletion wins whenever dropping the expected
    // line loses no more common lines than dropping the written one, so in a changed stretch the
    // '-' lines tend to come first.
    while (row < rows || column < columns) {
        if (row < rows && column < columns && expected[row] == actual[column]) {
            script.append({' ', expected[row++]});
            ++column;
        } else if (row < rows &&
                   (column == columns || common[row + 1][column] >= common[row][column + 1])) {
            script.append({'-', expected[row++]});
        } else {
            script.append({'+', actual[column++]});
        }
    }
    return script;
}

inline std::string readableDiff(const QByteArray &expected, const QByteArray &actual)
{
    // Both sides are split on \n only. A trailing newline therefore gives an empty last line, and
    // a \r stays in its line, where visible escapes it.
    const auto script =
        lineDiff(QString::fromUtf8(expected).split(u'\n'), QString::fromUtf8(actual).split(u'\n'));
    constexpr qsizetype context = 2;
    std::string shown;
    qsizetype lastShown = -1;
    for (qsizetype at = 0; at < script.size(); ++at) {
        const auto near = [&](qsizetype other) {
            return other >= 0 && other < script.size() && script[other].first != ' ';
        };
        bool show = script[at].first != ' ';
        // An unchanged entry is shown when a change lies within two entries of it on either side.
        // For example, a lone change at 5 shows entries 3 to 7.
        for (qsizetype offset = 1; offset <= context && !show; ++offset)
            show = near(at - offset) || near(at + offset);
        if (!show)
            continue;
        // A gap since the last shown entry is marked with "...". Entry 0 never gets one, because
        // lastShown starts at -1.
        if (lastShown != at - 1)
            shown += "...\n";
        shown += script[at].first + visible(script[at].second).toStdString() + '\n';
        lastShown = at;
    }
    return shown;
}

} // namespace detail

inline testing::AssertionResult matches(const QByteArray &actual, const QString &path)
{
    // Only the value 1 turns on updating. That path compares nothing and fails only if the file
    // cannot be opened or fewer bytes were written than given.
    if (qEnvironmentVariableIntValue("QUILLMOOR_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual) != actual.size())
            return testing::AssertionFailure() << "cannot write " << path.toStdString();
        return testing::AssertionSuccess();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return testing::AssertionFailure() << "cannot read " << path.toStdString();
    const QByteArray expected = file.readAll();
    if (expected == actual)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << path.toStdString() << " differs (-expected +written):\n"
                                       << detail::readableDiff(expected, actual);
}

// Text is stored as UTF-8, the same encoding readableDiff uses to decode both sides.
inline testing::AssertionResult matches(const QString &actual, const QString &path)
{
    return matches(actual.toUtf8(), path);
}

} // namespace GoldenFile
