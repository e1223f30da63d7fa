#include "ui/cards/PagedScrollArea.h"

#include "common/Eventually.h"
#include "ui/cards/PagedDocument.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A column as the library window's side shows it: a line above the text, the text, and a
// line after it.
struct Column
{
    PagedScrollArea scroll;
    PagedDocument *pages = nullptr;
    QLabel *after = nullptr;

    Column(const QString &text, qreal lineHeight)
    {
        auto *content = new QWidget;
        auto *stack = new QVBoxLayout(content);
        stack->addWidget(new QLabel(u"Above"_s));
        pages = new PagedDocument(
            text, [lineHeight](QTextDocument &page, const PagedDocument::Part &part, Appearance) {
                QTextBlockFormat line;
                line.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
                QTextCursor cursor(&page);
                cursor.setBlockFormat(line);
                cursor.insertText(part.text.toString());
            });
        stack->addWidget(pages);
        after = new QLabel(u"After"_s);
        stack->addWidget(after);
        scroll.resize(300, 400);
        scroll.setContent(content);
        scroll.show();
    }

    QRect inView(const QWidget &widget, QRect rect) const
    {
        return rect.translated(widget.mapTo(scroll.viewport(), QPoint()));
    }
};

QString numberedLines(int count)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines.append(u"line %1"_s.arg(line));
    return lines.join(u'\n');
}

// A text taller than any widget may be is scrolled to its last line, and the column goes on
// after it.
TEST(PagedScrollAreaTest, TheLastLineOfATextTallerThanAWidgetIsReachedThenWhatFollows)
{
    const int lines = 20'000;
    Column column(numberedLines(lines), 1000);
    ASSERT_TRUE(eventually([&] { return column.pages->isComplete(); }, 60000));
    ASSERT_GT(column.pages->fullHeight(), QWIDGETSIZE_MAX);
    EXPECT_LE(column.pages->height(), column.scroll.viewport()->height());

    QScrollBar *bar = column.scroll.verticalScrollBar();
    bar->setValue(bar->maximum());
    const QRect view = column.scroll.viewport()->rect();
    QAccessibleTextInterface *read =
        QAccessible::queryAccessibleInterface(column.pages)->textInterface();
    const int last = read->characterCount() - 1;
    EXPECT_EQ(read->text(last - 9, last + 1), u"line 20000"_s);
    const QRect lastLine = column.inView(*column.pages, column.pages->characterRect(last));
    EXPECT_TRUE(view.contains(lastLine)) << "the last line stands out of view";
    const QRect after = column.inView(*column.after, column.after->rect());
    EXPECT_TRUE(view.contains(after)) << "what follows the text stands out of view";
    EXPECT_GE(after.top(), lastLine.bottom());
}

void drag(QWidget &widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A selection dragged past the foot of the column and held there scrolls the text on and
// goes on selecting it.
TEST(PagedScrollAreaTest, ASelectionHeldPastTheFootScrollsOn)
{
    Column column(numberedLines(3000), 18);
    ASSERT_TRUE(eventually([&] { return column.pages->isComplete(); }));
    PagedDocument &pages = *column.pages;
    const int foot = column.scroll.viewport()->height();
    drag(pages, QEvent::MouseButtonPress, {0, 5});
    drag(pages, QEvent::MouseMove,
         {5, foot + 300 - pages.mapTo(column.scroll.viewport(), QPoint()).y()});
    QScrollBar *bar = column.scroll.verticalScrollBar();
    ASSERT_TRUE(eventually([&] { return bar->value() > 2 * foot; }));
    drag(pages, QEvent::MouseButtonRelease, {5, foot});
    const QString selected = pages.selectedText();
    EXPECT_TRUE(selected.startsWith(u"line 1\nline 2\n"_s));
    // More lines than the column showed when the drag began.
    EXPECT_GT(selected.count(u'\n'), 2 * foot / 18);
}

} // namespace
