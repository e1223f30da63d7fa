/*
 * Tests PagedDocument in three parts: where pageEnd ends a page, how the widget keeps and replaces
 * its pages when the width changes, and what assistive tools read and select across page
 * boundaries. The widget tests wait on isComplete through eventually, because the pages are not
 * all set at once. The plain callback fills every page, so each page holds only the text of its
 * part.
 */
#include "ui/cards/PagedDocument.h"

#include "common/Eventually.h"

#include <QAccessible>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Inputs are sized in multiples of this page limit, so each one spans several pages whatever the
// limit is.
constexpr qsizetype page = PagedDocument::pageCharacters;

// Puts the part's text unformatted into the page's document and ignores the appearance, so page
// boundaries depend only on the text.
void plain(QTextDocument &document, const PagedDocument::Part &part, Appearance)
{
    QTextCursor(&document).insertText(part.text.toString());
}

TEST(PagedDocumentTest, PagesEndAtALineFeedOrBetweenTheWordsOfALongLine)
{
    // Each line is 100 characters with its line feed, and lines holds about three pages of them.
    const QString line = QString(99, u'x') + u'\n';
    const QString lines = line.repeated(3 * page / line.size());
    // Five-character words, with no line feed in three pages, so a page can only end between
    // words.
    const QString words = u"word "_s.repeated(3 * page / 5);
    // A surrogate pair stands across the limit.
    const QString letters = QString(page - 1, u'x') + u"😀"_s + QString(2 * page, u'x');
    // Each case gives an offset to page from and the expected end, one past the page's last
    // character.
    const struct
    {
        const char *name;
        QString text;
        qsizetype from;
        qsizetype end;
    } cases[] = {
        {"a short text is one page", u"short\ntext"_s, 0, 10},
        {"lines: after the first line feed past the page", lines, 0, 164 * 100},
        {"lines from the middle", lines, 100, 100 + 164 * 100},
        {"a long line of words: after its last space within the page", words, 0, page - 4},
        {"a line longer than a page starts a page of its own", line + words, 0, line.size()},
        {"no space: at the page, never inside a surrogate pair", letters, 0, page - 1},
        {"what is left of a page and a half is the last page", QString(page * 3 / 2, u'x'), 0,
         page * 3 / 2},
    };
    for (const auto &test : cases)
        EXPECT_EQ(PagedDocument::pageEnd(test.text, test.from), test.end) << test.name;
}

// Pages at one width go on showing while those at another are set, and the text is copied
// as it was given, a line cut between two pages included.
TEST(PagedDocumentTest, ANewWidthReplacesThePagesAtOnceAndACopyIsTheWholeText)
{
    // A 22-character line repeated 8 * page / 22 times makes about eight pages of short lines, and
    // about four pages of words follow on one long line.
    const QString text = u"a line of a few words\n"_s.repeated(8 * page / 22) +
                         u"word "_s.repeated(4 * page / 5) + u"\nthe end"_s;
    PagedDocument pages(text, plain);
    pages.resize(300, 100);
    pages.show();
    ASSERT_TRUE(eventually([&] { return pages.isComplete(); }));
    // About twelve pages of text at 300 pixels wide must make more than eight pages.
    const qsizetype count = pages.pageCount();
    ASSERT_GT(count, 8);
    // Select all must give back the text exactly, so cutting pages neither adds nor drops
    // characters.
    pages.selectAll();
    EXPECT_EQ(pages.selectedText(), text);

    // Just after the resize, the page count and the last page's width are unchanged: the pages at
    // 300 are still shown.
    pages.resize(500, 100);
    EXPECT_EQ(pages.pageCount(), count);
    EXPECT_EQ(pages.page(count - 1).textWidth(), 300);
    ASSERT_TRUE(eventually([&] { return pages.isComplete(); }));
    for (qsizetype index = 0; index < pages.pageCount(); ++index)
        EXPECT_EQ(pages.page(index).textWidth(), 500);
    pages.selectAll();
    EXPECT_EQ(pages.selectedText(), text);
}

// Assistive tools read the text across pages, where a page ends at a line feed or between two
// words alike, select in it and find where its characters stand.
TEST(PagedDocumentTest, AssistiveToolsReadTheTextAcrossPagesAndSelectInIt)
{
    const QString text = u"a line of a few words\n"_s.repeated(2 * page / 22) +
                         u"word "_s.repeated(3 * page / 5) + u"\nthe end"_s;
    // The page ends are worked out as the widget should find them, each call starting at the
    // previous end, until the end reaches the text's length.
    std::vector<qsizetype> ends;
    for (qsizetype at = 0; at < text.size(); at = ends.back())
        ends.push_back(PagedDocument::pageEnd(text, at));
    // Gives the first page end whose last character is last.
    const auto endingIn = [&](char16_t last) {
        return int(*std::find_if(ends.begin(), ends.end(),
                                 [&](qsizetype end) { return text[end - 1] == last; }));
    };
    const int atFeed = endingIn(u'\n');
    const int atSpace = endingIn(u' ');
    PagedDocument pages(text, plain);
    pages.resize(300, 100);
    pages.show();
    ASSERT_TRUE(eventually([&] { return pages.isComplete(); }));
    // The widget must make the same pages that pageEnd gives.
    ASSERT_EQ(pages.pageCount(), qsizetype(ends.size()));

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&pages);
    ASSERT_NE(face, nullptr);
    QAccessibleTextInterface *read = face->textInterface();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_TRUE(face->state().readOnly);
    // The interface counts and reads the whole text, not one page.
    EXPECT_EQ(read->characterCount(), text.size());
    EXPECT_EQ(face->text(QAccessible::Value), text);

    // Each range is ten characters wide and crosses a page boundary, except the last, which spans
    // almost the whole text.
    const struct
    {
        const char *name;
        int start;
        int end;
    } cases[] = {
        {"across a line feed between pages", atFeed - 5, atFeed + 5},
        {"across a line cut between words", atSpace - 5, atSpace + 5},
        {"from the first page to the last", 3, int(text.size()) - 3},
    };
    for (const auto &test : cases) {
        const QString part = text.mid(test.start, test.end - test.start);
        EXPECT_EQ(read->text(test.start, test.end), part) << test.name;
        read->setSelection(0, test.start, test.end);
        EXPECT_EQ(pages.selectedText(), part) << test.name;
        int start = -1;
        int end = -1;
        read->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(test.start, test.end)) << test.name;
        EXPECT_EQ(read->selectionCount(), 1) << test.name;
    }

    // Two characters past the boundary after a space, so the character is on the following page;
    // clicking one pixel inside its left edge must give the same offset back.
    const int late = atSpace + 2;
    const QRect character = read->characterRect(late);
    ASSERT_FALSE(character.isNull());
    EXPECT_EQ(read->offsetAtPoint(QPoint(character.left() + 1, character.center().y())), late);
}

} // namespace
