#include "ui/kit/CopiedNotice.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Laid over a card or alone in its window, the notice never takes a click meant for what
// lies under it.
TEST(CopiedNotice, PassesEveryClickThrough)
{
    for (const CopiedNotice::Style style :
         {CopiedNotice::Style::Overlay, CopiedNotice::Style::Solid}) {
        SCOPED_TRACE(int(style));
        QWidget board;
        board.resize(300, 100);
        auto *under = new QPushButton(&board);
        under->setGeometry(board.rect());
        auto *notice = new CopiedNotice(style, QStringLiteral("Copied"), &board);
        notice->move(20, 20);
        EXPECT_EQ(board.childAt(notice->geometry().center()), under);
    }
}

} // namespace
