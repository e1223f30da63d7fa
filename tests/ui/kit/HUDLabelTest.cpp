#include "ui/kit/HUDLabel.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Laid over a card or alone in its window, the notice never takes a click meant for what
// lies under it.
TEST(HUDLabel, PassesEveryClickThrough)
{
    for (const HUDLabel::Style style : {HUDLabel::Style::Overlay, HUDLabel::Style::Solid}) {
        SCOPED_TRACE(int(style));
        QWidget board;
        board.resize(300, 100);
        auto *under = new QPushButton(&board);
        under->setGeometry(board.rect());
        auto *notice = new HUDLabel(style, QStringLiteral("Copied"), &board);
        notice->move(20, 20);
        EXPECT_EQ(board.childAt(notice->geometry().center()), under);
    }
}

} // namespace
