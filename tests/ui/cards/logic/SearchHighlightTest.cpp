/*
 * Checks SearchHighlight::mark against a table of text, search word and expected ranges, and
 * reports a failing case by its text and word. The cases require matching that ignores case,
 * including accented letters. An empty or absent word gives no ranges.
 */
#include "ui/clipkit/SearchHighlight.h"

#include <QString>

#include <gtest/gtest.h>

TEST(SearchHighlightTest, marksEveryOccurrenceLeftToRightWithoutOverlaps)
{
    struct Case
    {
        QString text;
        QString word;
        QList<TextRange> marks;
    };
    // Each range is a start and a length. The scan resumes after a match, not inside it. So "aaa"
    // with "aa" gives only {0, 2}, because one letter is left at index 2. "aaaa" fits a second
    // match there at {2, 2}.
    const QList<Case> cases{
        {QStringLiteral("Milk and milk"), QStringLiteral("MILK"), {{0, 4}, {9, 4}}},
        {QStringLiteral("Milk and milk"), QString(), {}},
        {QStringLiteral("Milk and milk"), QStringLiteral("bread"), {}},
        {QStringLiteral("aaa"), QStringLiteral("aa"), {{0, 2}}},
        {QStringLiteral("aaaa"), QStringLiteral("aa"), {{0, 2}, {2, 2}}},
        {QStringLiteral("Ünïcode ünïcode"), QStringLiteral("ÜNÏ"), {{0, 3}, {8, 3}}},
        {QStringLiteral("end"), QStringLiteral("end"), {{0, 3}}},
    };
    for (const Case &each : cases)
        EXPECT_EQ(SearchHighlight::mark(each.text, each.word), each.marks)
            << each.text.toStdString() << " / " << each.word.toStdString();
}
