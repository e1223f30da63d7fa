#include "ui/settings/SettingsWindow.h"

#include "common/QtPrinters.h"
#include "common/WindowShown.h"
#include "ui/kit/ScreenRoom.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A tab of rows 40 high, the last one named so it can be looked for.
QWidget *tabOfRows(int rows)
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    for (int row = 1; row <= rows; ++row) {
        auto *label = new QLabel(row == rows ? u"Last row"_s : u"Row %1"_s.arg(row));
        label->setFixedHeight(40);
        layout->addWidget(label);
    }
    return tab;
}

// Whether the widget lies wholly inside the part of the scroll area that shows.
bool showsWhole(const QScrollArea &scroll, const QWidget &widget)
{
    const QRect inViewport(widget.mapTo(scroll.viewport(), QPoint()), widget.size());
    return scroll.viewport()->rect().contains(inViewport);
}

struct TabHeightCase
{
    const char *name;
    int rows;
    bool scrolls;
};

void PrintTo(const TabHeightCase &c, std::ostream *os)
{
    *os << c.name;
}

class TabHeightTable : public testing::TestWithParam<TabHeightCase>
{};

// A tab of 3 rows fits on the offscreen screen, one of 40 rows does not.
TEST_P(TabHeightTable, TheWindowFollowsTheTabUpToTheScreenAndThenTheTabScrolls)
{
    const TabHeightCase c = GetParam();
    SettingsWindow window({
        {u"Rows"_s, u"gearshape"_s, [&] { return tabOfRows(c.rows); }},
        {u"Short"_s, u"gearshape"_s, [] { return tabOfRows(1); }},
    });
    window.show();
    ASSERT_TRUE(eventuallyExposed(&window));
    auto *scroll = window.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(window.height(), ScreenRoom::of(&window).height());
    EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls);
    const QWidget *tab = window.tab(0);
    if (!c.scrolls) {
        EXPECT_EQ(scroll->height(), tab->sizeHint().height());
    }

    // Every row can be brought into view, the last one included.
    auto *last = tab->findChildren<QLabel *>().constLast();
    ASSERT_EQ(last->text(), u"Last row"_s);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(showsWhole(*scroll, *last)) << window.height();

    // Another tab gets a window of its own height.
    const int tall = window.height();
    window.choose(1);
    EXPECT_LE(window.height(), tall);
    EXPECT_TRUE(eventually([&] { return !scroll->verticalScrollBar()->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(SettingsWindow, TabHeightTable,
                         testing::Values(TabHeightCase{"fits", 3, false},
                                         TabHeightCase{"tallerThanTheScreen", 40, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
