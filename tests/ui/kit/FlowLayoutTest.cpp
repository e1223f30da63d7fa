/*
 * Checks how the flow layout breaks items into lines with a spacing of 6 between items and between
 * lines. A table of sizes and widths requires the static lines and arrange to agree on the breaks
 * and on the total size. Widget tests then check that items are centred in their line, that an
 * over-wide item is cut to the line, and that heightForWidth gives exactly the height that
 * setGeometry fills.
 */
#include "ui/kit/FlowLayout.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

// An infinite width never forces a break, so every item stays on one line.
constexpr qreal unlimited = std::numeric_limits<qreal>::infinity();

// One table row: item sizes, the width available, the item indices expected on each line, and the
// arrangement's expected total size.
struct FlowCase
{
    const char *name;
    QList<QSizeF> sizes;
    qreal width;
    QList<QList<int>> lines;
    QSizeF size;
};

void PrintTo(const FlowCase &c, std::ostream *out)
{
    *out << c.name;
}

class FlowBreaking : public testing::TestWithParam<FlowCase>
{};

TEST_P(FlowBreaking, BreaksAndSizesAlike)
{
    const FlowCase &c = GetParam();
    // Both entry points get the same spacing of 6, so a difference between their breaks would show
    // up as a mismatch here.
    EXPECT_EQ(FlowLayout::lines(c.sizes, c.width, 6), c.lines);
    EXPECT_EQ(FlowLayout::arrange(c.sizes, c.width, 6).size, c.size);
}

// For example, thirdWraps: 40+6+40 = 86 fits in 100, but adding the third item gives 132, so it
// wraps. The size is 86 wide and 20+6+20 = 46 tall. halfPointTolerance fits at 86.5 in 86, while
// pastTheTolerance at 87 breaks. An item wider than the line is counted at the line's width, 100.
INSTANTIATE_TEST_SUITE_P(
    Flow, FlowBreaking,
    testing::Values(
        FlowCase{"thirdWraps", {{40, 20}, {40, 20}, {40, 20}}, 100, {{0, 1}, {2}}, {86, 46}},
        FlowCase{"halfPointTolerance", {{40, 20}, {40.5, 20}}, 86, {{0, 1}}, {86, 20}},
        FlowCase{"pastTheTolerance", {{40, 20}, {41, 20}}, 86, {{0}, {1}}, {41, 46}},
        FlowCase{"tooWideAlone", {{150, 24}}, 100, {{0}}, {100, 24}},
        FlowCase{"tooWideAfterAnother", {{30, 10}, {150, 24}}, 100, {{0}, {1}}, {100, 40}},
        FlowCase{
            "unlimitedWidth", {{40, 20}, {40, 30}, {40, 10}}, unlimited, {{0, 1, 2}}, {132, 30}},
        FlowCase{"nothing", {}, 100, {}, {0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FlowLayout, CentresEachItemInItsLine)
{
    // Both items share one line of height 30.
    const FlowLayout::Arrangement arrangement = FlowLayout::arrange({{20, 20}, {20, 30}}, 100, 6);
    // The 20-high item is centred in the 30-high line: (30-20)/2 = 5.
    EXPECT_EQ(arrangement.frames[0], QRectF(0, 5, 20, 20));
    // The second item starts after the first's width plus the spacing: 20+6 = 26.
    EXPECT_EQ(arrangement.frames[1], QRectF(26, 0, 20, 30));
}

TEST(FlowLayout, AnItemWiderThanItsLineIsCutToIt)
{
    // The 150-wide item is cut to 100 and starts on the second line at 10+6 = 16.
    EXPECT_EQ(FlowLayout::arrange({{30, 10}, {150, 24}}, 100, 6).frames[1], QRectF(0, 16, 100, 24));

    QWidget host;
    auto *layout = new FlowLayout(6, &host);
    layout->setContentsMargins(4, 0, 4, 0);
    auto *wide = new QLabel(QStringLiteral("a label far wider than its line"));
    layout->addWidget(wide);
    layout->setGeometry(QRect(0, 0, 60, 40));
    // Margins of 4 on each side leave 60-4-4 = 52 for the label, starting at x 4. The label keeps
    // the height of its size hint.
    EXPECT_EQ(wide->geometry(), QRect(4, 0, 52, wide->sizeHint().height()));
}

TEST(FlowLayout, HeightForWidthIsTheHeightThePlacementUses)
{
    QWidget host;
    auto *layout = new FlowLayout(6, &host);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<QLabel *> chips;
    for (const char *text : {"rust", "networking", "async", "a much longer topic", "db"}) {
        auto *chip = new QLabel(QString::fromUtf8(text));
        chip->setFixedSize(chip->sizeHint() + QSize(16, 6));
        layout->addWidget(chip);
        chips.append(chip);
    }
    // The widths range from tight enough to put most chips on their own line up to wide enough for
    // one line.
    for (const int width : {90, 160, 260, 600}) {
        const int height = layout->heightForWidth(width);
        host.resize(width, height);
        layout->setGeometry(QRect(0, 0, width, height));
        int bottom = 0;
        for (const QLabel *chip : chips) {
            bottom = std::max(bottom, chip->geometry().bottom() + 1);
            // A chip may pass the right edge only when the chip alone is wider than the width.
            EXPECT_LE(chip->geometry().right() + 1, std::max(width, chip->width()));
        }
        // The lowest chip edge must land exactly on the height that heightForWidth promised for
        // this width.
        EXPECT_EQ(bottom, height) << width;
    }
}

} // namespace
