#include "ui/cards/PagedDocument.h"

#include "common/Eventually.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype page = PagedDocument::pageCharacters;

void plain(QTextDocument &document, const PagedDocument::Part &part, Appearance)
{
    QTextCursor(&document).insertText(part.text.toString());
}

TEST(PagedDocumentTest, PagesEndAtALineFeedOrBetweenTheWordsOfALongLine)
{
    const QString line = QString(99, u'x') + u'\n';
    const QString lines = line.repeated(3 * page / line.size());
    const QString words = u"word "_s.repeated(3 * page / 5);
    // A surrogate pair stands across the limit.
    const QString letters = QString(page - 1, u'x') + u"😀"_s + QString(2 * page, u'x');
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
    const QString text = u"a line of a few words\n"_s.repeated(8 * page / 22) +
                         u"word "_s.repeated(4 * page / 5) + u"\nthe end"_s;
    PagedDocument pages(text, plain);
    pages.resize(300, 100);
    pages.show();
    ASSERT_TRUE(eventually([&] { return pages.isComplete(); }));
    const qsizetype count = pages.pageCount();
    ASSERT_GT(count, 8);
    pages.selectAll();
    EXPECT_EQ(pages.selectedText(), text);

    pages.resize(500, 100);
    EXPECT_EQ(pages.pageCount(), count);
    EXPECT_EQ(pages.page(count - 1).textWidth(), 300);
    ASSERT_TRUE(eventually([&] { return pages.isComplete(); }));
    for (qsizetype index = 0; index < pages.pageCount(); ++index)
        EXPECT_EQ(pages.page(index).textWidth(), 500);
    pages.selectAll();
    EXPECT_EQ(pages.selectedText(), text);
}

} // namespace
