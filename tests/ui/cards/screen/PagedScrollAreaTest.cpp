#include "ui/cards/PagedScrollArea.h"

#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "ui/cards/PagedDocument.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A column as the library window's side shows it: a field above the text, the text, and a
// field after it.
struct Column
{
    PagedScrollArea scroll;
    QLineEdit *above = nullptr;
    PagedDocument *pages = nullptr;
    QLineEdit *after = nullptr;

    Column(const QString &text, qreal lineHeight)
    {
        auto *content = new QWidget;
        auto *stack = new QVBoxLayout(content);
        above = new QLineEdit(u"Above"_s);
        stack->addWidget(above);
        pages = new PagedDocument(
            text, [lineHeight](QTextDocument &page, const PagedDocument::Part &part, Appearance) {
                QTextBlockFormat line;
                line.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
                QTextCursor cursor(&page);
                cursor.setBlockFormat(line);
                cursor.insertText(part.text.toString());
            });
        stack->addWidget(pages);
        after = new QLineEdit(u"After"_s);
        stack->addWidget(after);
        scroll.resize(300, 400);
        scroll.setContent(content);
        scroll.show();
    }

    QRect inView(const QWidget &widget, QRect rect) const
    {
        return rect.translated(widget.mapTo(scroll.viewport(), QPoint()));
    }

    bool showsWhole(const QWidget &widget) const
    {
        return scroll.viewport()->rect().contains(inView(widget, widget.rect()));
    }

    // The column has the keyboard and its text is set whole.
    bool ready()
    {
        scroll.activateWindow();
        return eventuallyActive(&scroll) && eventually([&] { return pages->isComplete(); });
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

// Home and End in a text taller than the column bring its first and its last line into view,
// with or without Ctrl, from the other end of the column.
TEST(PagedScrollAreaTest, HomeAndEndInTheTextShowItsFirstAndLastLine)
{
    Column column(numberedLines(3000), 18);
    ASSERT_TRUE(column.ready());
    PagedDocument &pages = *column.pages;
    pages.setFocus(Qt::MouseFocusReason);
    QScrollBar *bar = column.scroll.verticalScrollBar();
    const qsizetype last = pages.textLength() - 1;
    ASSERT_EQ(pages.textBetween(last - 8, last + 1), u"line 3000"_s);
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from;
        qsizetype shown;
    };
    const Case cases[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, bar->maximum(), 0},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, bar->maximum(), 0},
        {"End", Qt::Key_End, Qt::NoModifier, 0, last},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 0, last},
    };
    for (const Case &c : cases) {
        bar->setValue(c.from);
        const auto lineShown = [&] {
            return column.scroll.viewport()->rect().contains(
                column.inView(pages, pages.characterRect(c.shown)));
        };
        ASSERT_FALSE(lineShown()) << c.name;
        QTest::keyClick(&pages, c.key, c.modifiers);
        EXPECT_TRUE(lineShown()) << c.name << " left the column at " << bar->value();
        EXPECT_TRUE(pages.hasFocus()) << c.name;
    }
}

// A shorter text, a label that selects with the keyboard, is taller than the column too: its
// ends are the column's, not a caret's that moves out of view.
TEST(PagedScrollAreaTest, HomeAndEndInALabelShowItsFirstAndLastLine)
{
    PagedScrollArea scroll;
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    auto *label = new InkLabel(numberedLines(120), QFont(), Theme::ink, std::nullopt);
    label->setFocusPolicy(Qt::ClickFocus);
    stack->addWidget(new QLineEdit(u"Above"_s));
    stack->addWidget(label);
    stack->addWidget(new QLineEdit(u"After"_s));
    scroll.resize(300, 400);
    scroll.setContent(content);
    scroll.show();
    scroll.activateWindow();
    ASSERT_TRUE(eventuallyActive(&scroll));
    label->setFocus(Qt::MouseFocusReason);
    QScrollBar *bar = scroll.verticalScrollBar();
    ASSERT_GT(label->height(), 2 * scroll.viewport()->height());
    const int line = label->fontMetrics().height();
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from;
        // The label's first or last line, in its own place.
        QRect shown;
    };
    const QRect first(0, 0, label->width(), line);
    const QRect last(0, label->height() - line, label->width(), line);
    const Case cases[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, bar->maximum(), first},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, bar->maximum(), first},
        {"End", Qt::Key_End, Qt::NoModifier, 0, last},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 0, last},
    };
    for (const Case &c : cases) {
        bar->setValue(c.from);
        const auto lineShown = [&] {
            const QRect at = c.shown.translated(label->mapTo(scroll.viewport(), QPoint()));
            return scroll.viewport()->rect().contains(at);
        };
        ASSERT_FALSE(lineShown()) << c.name;
        QTest::keyClick(label, c.key, c.modifiers);
        EXPECT_TRUE(lineShown()) << c.name << " left the column at " << bar->value();
        EXPECT_TRUE(label->hasFocus()) << c.name;
    }
}

// The column drops its text as the inspector does when the clip changes: out of the tree at
// once, deleted later. A scroll that comes before the column is laid out again leaves the
// dropped text alone, and the range then holds only what the column still shows.
TEST(PagedScrollAreaTest, AScrollBeforeTheLayoutPassLeavesADroppedTextAlone)
{
    Column column(numberedLines(3000), 18);
    ASSERT_TRUE(eventually([&] { return column.pages->isComplete(); }));
    QScrollBar *bar = column.scroll.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const std::unique_ptr<PagedDocument> dropped(std::exchange(column.pages, nullptr));
    const int shownFrom = dropped->shownFrom();
    dropped->hide();
    dropped->setParent(nullptr);

    bar->setValue(bar->maximum());
    EXPECT_EQ(dropped->shownFrom(), shownFrom);
    EXPECT_TRUE(eventually([&] { return bar->maximum() == 0; })) << bar->maximum();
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

// Ways focus moves from one field to another without the mouse.
struct FocusMove
{
    const char *name;
    void (*move)(QLineEdit &from, QLineEdit &to, bool forward);
};

void PrintTo(const FocusMove &move, std::ostream *out)
{
    *out << move.name;
}

class FocusMoves : public testing::TestWithParam<FocusMove>
{};

// Focus moved past a text taller than the column to the field after it, then back to the
// field above, brings each field into view whole.
TEST_P(FocusMoves, BringTheFieldIntoView)
{
    Column column(numberedLines(300), 18);
    ASSERT_TRUE(column.ready());
    QScrollBar *bar = column.scroll.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_FALSE(column.showsWhole(*column.after));

    GetParam().move(*column.above, *column.after, true);
    ASSERT_TRUE(column.after->hasFocus());
    EXPECT_TRUE(column.showsWhole(*column.after)) << "scrolled to " << bar->value();
    GetParam().move(*column.after, *column.above, false);
    ASSERT_TRUE(column.above->hasFocus());
    EXPECT_TRUE(column.showsWhole(*column.above)) << "scrolled to " << bar->value();
}

INSTANTIATE_TEST_SUITE_P(
    PagedScrollAreaTest, FocusMoves,
    testing::Values(FocusMove{"Tab",
                              [](QLineEdit &from, QLineEdit &, bool forward) {
                                  QTest::keyClick(&from, forward ? Qt::Key_Tab : Qt::Key_Backtab);
                              }},
                    FocusMove{"Shortcut", [](QLineEdit &, QLineEdit &to,
                                             bool) { to.setFocus(Qt::ShortcutFocusReason); }}),
    [](const testing::TestParamInfo<FocusMove> &info) { return std::string(info.param.name); });

// A text given focus by a shortcut shows its cursor, not its top.
TEST(PagedScrollAreaTest, TheTextFocusedByAShortcutShowsItsCursor)
{
    Column column(numberedLines(300), 18);
    ASSERT_TRUE(column.ready());
    PagedDocument &pages = *column.pages;
    const qsizetype offset = pages.toPlainText().indexOf(u"line 150\n"_s);
    ASSERT_EQ(pages.textBetween(offset, offset + 8), u"line 150"_s);
    pages.selectOffsets(offset, offset);
    const QRect cursor = pages.characterRect(offset);
    ASSERT_FALSE(column.scroll.viewport()->rect().contains(column.inView(pages, cursor)));

    pages.setFocus(Qt::ShortcutFocusReason);
    EXPECT_TRUE(column.scroll.viewport()->rect().contains(
        column.inView(pages, pages.characterRect(offset))));
}

// Where a click gives focus: the text scrolled far from its cursor, or a field half in view.
struct ClickCase
{
    const char *name;
    // Scrolls the column there and gives the widget to click.
    QWidget *(*scrollTo)(Column &column);
};

void PrintTo(const ClickCase &click, std::ostream *out)
{
    *out << click.name;
}

class Clicks : public testing::TestWithParam<ClickCase>
{};

// The user clicked what they see: the view stays where it is.
TEST_P(Clicks, LeaveTheViewWhereItIs)
{
    Column column(numberedLines(300), 18);
    ASSERT_TRUE(column.ready());
    column.above->setFocus(Qt::OtherFocusReason);
    QWidget *clicked = GetParam().scrollTo(column);
    const int value = column.scroll.verticalScrollBar()->value();
    const QRect seen = column.inView(*clicked, clicked->rect()) & column.scroll.viewport()->rect();
    ASSERT_FALSE(seen.isEmpty());

    QTest::mouseClick(clicked, Qt::LeftButton, {},
                      seen.center() - clicked->mapTo(column.scroll.viewport(), QPoint()));
    ASSERT_TRUE(clicked->hasFocus());
    EXPECT_EQ(column.scroll.verticalScrollBar()->value(), value);
}

INSTANTIATE_TEST_SUITE_P(
    PagedScrollAreaTest, Clicks,
    testing::Values(ClickCase{"TheText",
                              [](Column &column) -> QWidget * {
                                  QScrollBar *bar = column.scroll.verticalScrollBar();
                                  bar->setValue(bar->maximum() / 2);
                                  return column.pages;
                              }},
                    ClickCase{"AFieldHalfInView",
                              [](Column &column) -> QWidget * {
                                  QScrollBar *bar = column.scroll.verticalScrollBar();
                                  bar->setValue(bar->maximum());
                                  const QWidget &after = *column.after;
                                  const int top = column.inView(after, after.rect()).top();
                                  const int wanted =
                                      column.scroll.viewport()->height() - after.height() / 2;
                                  bar->setValue(bar->value() - (wanted - top));
                                  return column.after;
                              }}),
    [](const testing::TestParamInfo<ClickCase> &info) { return std::string(info.param.name); });

} // namespace
