/*
 * Checks TextCut::of, which counts lines and the lines holding any character, and
 * TextCut::beginning, which shortens text without splitting a surrogate pair.
 */
#include "clips/TextCut.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TextCutTest, CountsLinesAndFilledLines)
{
    struct Case
    {
        QString text;
        qsizetype lines;
        qsizetype filledLines;
    };
    // Empty text is one empty line, and a trailing newline opens one more. "\r\n" breaks a line as
    // one unit, but a lone "\r" counts as a character, so "\r" is one filled line.
    const QList<Case> cases{
        {u""_s, 1, 0},
        {u"one"_s, 1, 1},
        {u"one\n"_s, 2, 1},
        {u"\none\n\ntwo"_s, 4, 2},
        {u"one\r\n\r\ntwo\r"_s, 3, 2},
        {u"\r"_s, 1, 1},
        {u"日本\n語"_s, 2, 2},
    };
    for (const Case &c : cases) {
        const TextCut expected{.lines = c.lines, .filledLines = c.filledLines};
        EXPECT_EQ(TextCut::of(c.text), expected) << c.text.toStdString();
    }
}

TEST(TextCutTest, TheBeginningNeverEndsInsideASurrogatePair)
{
    const QString text = u"ab😀cd"_s;
    // The emoji takes the two UTF-16 units at indices 2 and 3, so a cut at 3 would split it and
    // yields 2 units instead.
    EXPECT_EQ(TextCut::beginning(text, 3), u"ab"_s);
    EXPECT_EQ(TextCut::beginning(text, 4), u"ab😀"_s);
    EXPECT_EQ(TextCut::beginning(text, 10), text);
}

} // namespace
