/*
 * Checks ArticleBody, which stacks several QTextDocument pages one under another and behaves as
 * one text. The checks cover layout, the joined plain text, mouse and keyboard selection across
 * pages, copying, links, pages held back until shown, accessibility and link focus by Tab. pageOf
 * renders markdown into a page the width of the body. pointAt turns a text position on a page into
 * a widget point, so mouse events land on a chosen character. The Body fixture shows two pages:
 * "Kestrels hover." with a "notes" link, and "Voles run.".
 */
#include "ui/reader/ArticleBody.h"

#include "common/Eventually.h"
#include "present/MarkdownSegments.h"
#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pages are laid out at the same width the body is resized to, so document x positions match
// widget x positions.
constexpr qreal width = 400;

ArticleBody::Page pageOf(const QString &markdown)
{
    auto page = std::make_shared<QTextDocument>();
    // With no margin, block rectangles start at the page's top-left corner, and pageTop alone
    // places them in the body.
    page->setDocumentMargin(0);
    page->setTextWidth(width);
    MarkdownDocument builder(*page, new DocumentObjects(*page, nullptr, Appearance::Light),
                             Appearance::Light);
    // Parsed markdown segments are appended in order into the shared page.
    for (const MarkdownSegment &piece : MarkdownSegments::parse(markdown))
        builder.append(piece);
    return page;
}

// Just after a place in the text, in the body's coordinates.
QPoint pointAt(const ArticleBody &body, qsizetype page, int position)
{
    // The function finds the block holding the position, then the line within its layout, then the
    // caret x within that line.
    const QTextDocument &document = body.page(page);
    const QTextBlock block = document.findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    const qreal x = line.cursorToX(position - block.position());
    // One pixel right of the caret lands on the character at that position, and the y value is
    // mid-line. For example, position 9 on page 0 is the h of "hover".
    return QPointF(box.left() + x + 1,
                   body.pageTop(page) + box.top() + line.y() + line.height() / 2)
        .toPoint();
}

struct Body : testing::Test
{
    Body()
    {
        body.resize(int(width), 10);
        // The link shows only its text, so this page's plain text is "Kestrels hover.\nSee
        // notes.".
        body.append(pageOf(QStringLiteral("Kestrels hover.\n\nSee [notes](https://e.com/n).")));
        body.append(pageOf(QStringLiteral("Voles run.")));
        body.show();
    }

    ArticleBody body;
};

TEST_F(Body, StandsThePagesOneUnderAnotherAsOneText)
{
    // Page 1 starts exactly where page 0 ends, so there is no gap between pages.
    EXPECT_EQ(body.pageTop(1), body.page(0).size().height());
    EXPECT_GE(body.fullHeight(), body.pageTop(1) + body.page(1).size().height());
    // Pages are joined by a newline, just like blocks within a page.
    EXPECT_EQ(body.toPlainText(), u"Kestrels hover.\nSee notes.\nVoles run.");
}

TEST_F(Body, SelectsAcrossPagesAndCopies)
{
    // The drag runs from the h of "hover" on page 0 to position 5 on page 1, just past the five
    // letters of "Voles".
    QTest::mousePress(&body, Qt::LeftButton, {}, pointAt(body, 0, 9));
    QTest::mouseMove(&body, pointAt(body, 1, 5));
    QTest::mouseRelease(&body, Qt::LeftButton, {}, pointAt(body, 1, 5));
    EXPECT_EQ(body.selectedText(), u"hover.\nSee notes.\nVoles");
    // Ctrl+C puts the selection on the system clipboard with the page joins kept as newlines.
    QTest::keyClick(&body, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"hover.\nSee notes.\nVoles");

    // Ctrl+A selects every page.
    QTest::keyClick(&body, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(body.selectedText(), body.toPlainText());
}

TEST_F(Body, ADoubleClickSelectsAWord)
{
    // Position 1 is inside "Voles", and a double click widens the selection to the whole word.
    QTest::mouseDClick(&body, Qt::LeftButton, {}, pointAt(body, 1, 1));
    EXPECT_EQ(body.selectedText(), u"Voles");
}

TEST_F(Body, AClickOnALinkOpensIt)
{
    QSignalSpy opened(&body, &ArticleBody::linkActivated);
    // link + 1 puts the click inside the link text, not on its edge.
    const int link = int(body.page(0).toPlainText().indexOf(u"notes"));
    QTest::mouseClick(&body, Qt::LeftButton, {}, pointAt(body, 0, link + 1));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://e.com/n")));

    // A drag that starts on a link selects; it opens nothing.
    QTest::mousePress(&body, Qt::LeftButton, {}, pointAt(body, 0, link + 1));
    // Moving to page 1 while the button is held turns the press into a drag.
    QTest::mouseMove(&body, pointAt(body, 1, 3));
    QTest::mouseRelease(&body, Qt::LeftButton, {}, pointAt(body, 1, 3));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(body.selectedText().isEmpty());
}

// An article set again shows its old pages until every new one is in, then the new ones at once.
TEST_F(Body, HeldPagesReplaceTheShownOnesAtOnce)
{
    // After holdNewPages, appended pages are kept aside, and the old text stays shown.
    body.holdNewPages();
    body.append(pageOf(QStringLiteral("Hobbies differ.")));
    body.append(pageOf(QStringLiteral("Merlins chase.")));
    EXPECT_EQ(body.toPlainText(), u"Kestrels hover.\nSee notes.\nVoles run.");

    body.showNewPages();
    // showNewPages swaps the held pages in and drops the old ones.
    EXPECT_EQ(body.toPlainText(), u"Hobbies differ.\nMerlins chase.");
    body.append(pageOf(QStringLiteral("Owls wait.")));
    // The count is the two held pages plus the one appended after showing.
    EXPECT_EQ(body.pageCount(), 3) << "appends after showing show at once";
}

// Assistive tools read the text across pages, its selection and where each character stands.
TEST_F(Body, AssistiveToolsReadTheTextAcrossPages)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&body);
    ASSERT_NE(face, nullptr);
    QAccessibleTextInterface *text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(face->state().readOnly);
    const QString whole = body.toPlainText();
    // The count includes the newlines that join pages.
    EXPECT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    const int voles = int(whole.indexOf(u"Voles"));
    // Seven characters before "Voles" is the start of "notes.\n", so this 12-character range
    // crosses the page join.
    EXPECT_EQ(text->text(voles - 7, voles + 5), whole.mid(voles - 7, 12)) << "across the join";

    // Selection 0 is set from offset 9 to the end of "Voles". The body's selection follows it, and
    // reading it back gives the same offsets.
    text->setSelection(0, 9, voles + 5);
    EXPECT_EQ(body.selectedText(), whole.mid(9, voles + 5 - 9));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(9, voles + 5));
    // A point on page 1 maps to a whole-text offset: the length of the pages before it, joins
    // included, plus the offset within the page.
    EXPECT_EQ(text->offsetAtPoint(body.mapToGlobal(pointAt(body, 1, 3))), voles + 3);
    EXPECT_TRUE(text->characterRect(voles).contains(body.mapToGlobal(pointAt(body, 1, 0))));
}

// Tab goes from link to link across pages and Return opens the one it is on, as in a browser.
TEST(BodyKeys, TabGoesFromLinkToLinkAndReturnOpensIt)
{
    // This body has its own pages: two links on page 0 and one on page 1. The last link has
    // emphasis inside it.
    ArticleBody body;
    body.resize(int(width), 10);
    body.append(
        pageOf(QStringLiteral("See [notes](https://e.com/n) and [maps](https://e.com/m).")));
    body.append(pageOf(QStringLiteral("Then [the *survey*](https://e.com/s).")));
    body.show();
    body.setFocus();
    QSignalSpy opened(&body, &ArticleBody::linkActivated);

    const QStringList forward{u"notes"_s, u"maps"_s, u"the survey"_s};
    for (const QString &link : forward) {
        // Each Tab selects the next link's text and crosses into page 1 for the third. The
        // emphasis is dropped from the selected text.
        QTest::keyClick(&body, Qt::Key_Tab);
        EXPECT_EQ(body.selectedText(), link);
    }
    // Backtab steps back one link, and Return opens the link it lands on, emitting once with its
    // URL.
    QTest::keyClick(&body, Qt::Key_Backtab);
    EXPECT_EQ(body.selectedText(), u"maps");
    QTest::keyClick(&body, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl(u"https://e.com/m"_s));
}

} // namespace
