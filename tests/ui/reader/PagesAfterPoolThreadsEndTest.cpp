/*
 * Lays out a long text in pages on the global thread pool, in two widgets. One is a PagedDocument
 * of plain lines, the other an ArticleBody that an ArticleSetter feeds page by page. Each maker
 * hands back a PagedView. The test then waits for the pool to finish, which also ends its threads.
 * Only after that does it use every page from the main thread: hovering, dragging a selection,
 * asking the accessibility text interface and grabbing a band of the widget. Last it does select
 * all and copy, and compares the result with the view's whole text.
 */
#include "common/Eventually.h"
#include "present/MarkdownSegments.h"
#include "ui/cards/PagedDocument.h"
#include "ui/reader/ArticleBody.h"
#include "ui/reader/ArticleSetter.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A paged view whose pages were set on the pool: each page brought into the widget's view in
// turn, and what a copy of all must give.
struct PagedView
{
    // Keeps the widget alive. The lambdas beside it hold only raw pointers to it, so they work
    // only as long as this does.
    std::shared_ptr<QWidget> widget;
    std::function<qsizetype()> pages;
    // Brings the page into view; where its first line stands in the widget.
    std::function<QPoint(qsizetype)> showPage;
    // The clipboard text that select all and copy should give.
    QString whole;
};

// Each line starts with its index, so no two lines are alike. Two lines of "w" joined by a line
// break give "0 w", a break, then "1 w".
QString numberedLines(const QString &words, int count, const QString &between)
{
    QStringList lines;
    for (int line = 0; line < count; ++line)
        lines.append(u"%1 %2"_s.arg(line).arg(words));
    return lines.join(between);
}

PagedView pagedText()
{
    const QString text = numberedLines(u"a line of a text with a few words in it"_s, 3000, u"\n"_s);
    auto pages = std::make_shared<PagedDocument>(
        text, [](QTextDocument &page, const PagedDocument::Part &part, Appearance) {
            // Each part's text goes into its page as plain, unstyled text.
            QTextCursor(&page).insertText(part.text.toString());
        });
    // Shown small first, then stretched to the full height of all its pages once complete. This
    // puts every page inside the widget, so showPage needs no scrolling.
    pages->resize(300, 100);
    pages->show();
    EXPECT_TRUE(eventually([&] { return pages->isComplete(); }));
    pages->resize(300, pages->fullHeight());
    // Adds up the heights of the pages above to find where this page starts, and points 20 across
    // and 5 down into it.
    const auto showPage = [pages = pages.get()](qsizetype index) {
        qreal top = 0;
        for (qsizetype above = 0; above < index; ++above)
            top += pages->page(above).documentLayout()->documentSize().height();
        return QPoint(20, int(top) + 5);
    };
    return {pages, [pages = pages.get()] { return pages->pageCount(); }, showPage, text};
}

PagedView readerBody()
{
    const QString article =
        numberedLines(u"is a paragraph of an article with a few words in it."_s, 3000, u"\n\n"_s);
    auto body = std::make_shared<ArticleBody>();
    body->resize(400, 300);
    body->show();
    ArticleSetter setter(Appearance::Light, 400,
                         [body = body.get()](ArticleSetter::Page page) { body->append(page); });
    setter.start(std::make_shared<const MarkdownSegmentList>(MarkdownSegments::parse(article)));
    // The setter lives only in this function, so it is waited on, for up to a minute, until it is
    // done.
    EXPECT_TRUE(eventually([&setter] { return setter.isDone(); }, 60000));
    // Scrolls the body so the page starts at its top, which leaves the page's first line just
    // under the widget's top left corner.
    const auto showPage = [body = body.get()](qsizetype index) {
        body->setShownFrom(int(body->pageTop(index)));
        return QPoint(20, 5);
    };
    return {body, [body = body.get()] { return body->pageCount(); }, showPage,
            QString(article).replace(u"\n\n"_s, u"\n"_s)};
}

void send(QWidget &widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // Moves carry no button of their own, presses and releases name the left one, and buttons says
    // which are held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Pages laid out on the pool's threads are hovered, clicked, selected, copied, read aloud and
// drawn on the main thread after the pool has ended those threads, as it does with idle ones.
TEST(PagesAfterPoolThreadsEnd, EveryPageIsUsedAndCopiedWhole)
{
    const struct
    {
        const char *name;
        std::function<PagedView()> make;
    } cases[] = {
        {"the paged text", pagedText},
        {"the reader's body", readerBody},
    };
    for (const auto &test : cases) {
        const PagedView view = test.make();
        // More than three pages, so the pages after the first get used too.
        ASSERT_GT(view.pages(), 3) << test.name;
        // Waiting for the pool's work to be done also ends every thread it has.
        QThreadPool::globalInstance()->waitForDone();

        QWidget &widget = *view.widget;
        QAccessibleTextInterface *read =
            QAccessible::queryAccessibleInterface(&widget)->textInterface();
        ASSERT_NE(read, nullptr) << test.name;
        for (qsizetype index = 0; index < view.pages(); ++index) {
            const QPoint top = view.showPage(index);
            // Two hovers, then a press, drag and release that select text near the page's top.
            send(widget, QEvent::MouseMove, top, Qt::NoButton);
            send(widget, QEvent::MouseMove, top + QPoint(60, 20), Qt::NoButton);
            send(widget, QEvent::MouseButtonPress, top, Qt::LeftButton);
            send(widget, QEvent::MouseMove, top + QPoint(40, 30), Qt::LeftButton);
            send(widget, QEvent::MouseButtonRelease, top + QPoint(40, 30), Qt::NoButton);
            // The accessibility interface should find a character on the page's first line, with a
            // box and some text after it.
            const int at = read->offsetAtPoint(widget.mapToGlobal(top));
            EXPECT_FALSE(read->characterRect(at).isEmpty()) << test.name << ", page " << index;
            EXPECT_FALSE(read->text(at, at + 10).isEmpty()) << test.name << ", page " << index;
            // Grabs a band 200 pixels tall starting at the page's top, which draws that page.
            EXPECT_FALSE(widget.grab(QRect(0, top.y() - 5, widget.width(), 200)).isNull())
                << test.name << ", page " << index;
        }
        // Select all and copy should join the text of every page, whatever thread laid it out.
        QTest::keyClick(&widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), view.whole) << test.name;
    }
}

} // namespace
