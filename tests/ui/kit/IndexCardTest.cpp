/*
 * Checks the index card widget. Its card rectangle sits inside shadow margins, so placement,
 * content size and heightForWidth all account for them. The tests also check that an outline can
 * be found from any descendant, that the cap's accessible name drops the trailing ellipsis, and
 * that the shelf tab is inherited from the nearest ancestor that sets one. Tests with a
 * BreathingTicker check that selection shows the accent ring at once when motion is reduced and
 * arrives later when it is not.
 */
#include "ui/clipkit/IndexCard.h"

#include "base/Clock.h"
#include "common/Eventually.h"
#include "ui/clipkit/CardShelf.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Content of a fixed natural height.
class Block : public QWidget
{
public:
    // The fixed 70-pixel hint is the height that fitting the content must produce below.
    QSize sizeHint() const override { return {120, 70}; }
};

TEST(IndexCard, IsPlacedByTheCardRectangle)
{
    QWidget grid;
    auto *card = new IndexCard(&grid);
    const QRect place(40, 30, 200, 150);
    card->setCardGeometry(place);
    // cardRect is in the card widget's own coordinates, inside the shadow margins. Mapping its
    // top-left to the parent must land on the rectangle that was given.
    EXPECT_EQ(QRect(card->mapToParent(card->cardRect().topLeft()), card->cardRect().size()), place);
    const QMargins margins = IndexCard::shadowMargins();
    // The lifted shadow falls downwards, so there is more room below than above.
    EXPECT_GT(margins.bottom(), margins.top());
    EXPECT_GT(margins.left(), 0);
}

TEST(IndexCard, ContentFillsTheCardUnlessItFitsContent)
{
    QWidget grid;
    auto *card = new IndexCard(&grid);
    auto *content = new Block;
    card->setContent(content);
    card->setCardGeometry(QRect(0, 0, 200, 150));
    // Without fitting, the content takes the whole card rectangle.
    EXPECT_EQ(content->geometry(), card->cardRect());
    EXPECT_EQ(card->cardRect().height(), 150);

    card->setFitsContent(true);
    // With fitting, the card shrinks from 150 to the content hint's 70.
    EXPECT_EQ(card->cardRect().height(), 70);
    EXPECT_EQ(content->height(), 70);
    const QMargins margins = IndexCard::shadowMargins();
    // heightForWidth works on the widget's outer size. A 200-wide card plus the side margins maps
    // to 70 plus the top and bottom margins.
    EXPECT_EQ(card->heightForWidth(200 + margins.left() + margins.right()),
              70 + margins.top() + margins.bottom());
}

TEST(IndexCard, OutlineAroundAnyDescendant)
{
    QWidget grid;
    auto *card = new IndexCard(&grid);
    auto *content = new QWidget;
    auto *inner = new QWidget(content);
    inner->setGeometry(10, 20, 30, 30);
    card->setContent(content);
    card->setCardGeometry(QRect(0, 0, 200, 150));
    // The outline is given in inner's coordinates. inner sits at (10, 20) in content, and content
    // fills the card, so the card's 200 by 150 rectangle appears at (-10, -20).
    EXPECT_EQ(IndexCard::outlineAround(inner).boundingRect(), QRectF(-10, -20, 200, 150));
    QWidget loose;
    // A widget with no card above it has no outline.
    EXPECT_TRUE(IndexCard::outlineAround(&loose).isEmpty());
}

TEST(IndexCard, CapIsNamedWithoutTheEllipsis)
{
    IndexCard card;
    // sorting()'s words end in an ellipsis, as the check on the next lines shows, yet a child's
    // accessible name must be "Sorting" without it.
    card.setTab(CardTab::sorting());
    const auto children = card.findChildren<QWidget *>();
    const bool named = std::any_of(children.begin(), children.end(), [](QWidget *child) {
        return child->accessibleName() == QStringLiteral("Sorting");
    });
    EXPECT_TRUE(named);
    EXPECT_EQ(CardTab::sorting().words(), QString::fromUtf8("Sorting…"));
}

struct ShelfCase
{
    const char *name;
    std::optional<CardTab> outer;
    std::optional<CardTab> middle;
    CardTab expected;
};

class CardShelfCases : public testing::TestWithParam<ShelfCase>
{};

// Only outer and middle can set a value. inner always reads it through its ancestors.
TEST_P(CardShelfCases, ComesFromTheNearestAncestorThatSetsIt)
{
    QWidget outer;
    auto *middle = new QWidget(&outer);
    auto *inner = new QLabel(middle);
    if (GetParam().outer)
        setCardShelf(&outer, *GetParam().outer);
    if (GetParam().middle)
        setCardShelf(middle, *GetParam().middle);
    EXPECT_EQ(cardShelf(inner), GetParam().expected);
}

// An explicit none set on the nearer ancestor overrides a shelf set further up, so the lookup
// stops at the nearest setter even when its value is none.
INSTANTIATE_TEST_SUITE_P(
    Ancestors, CardShelfCases,
    testing::Values(ShelfCase{"NobodySetsIt", std::nullopt, std::nullopt, CardTab::none()},
                    ShelfCase{"Grandparent", CardTab::onShelf(Collection::Code), std::nullopt,
                              CardTab::onShelf(Collection::Code)},
                    ShelfCase{"NearerWins", CardTab::onShelf(Collection::Code), CardTab::sorting(),
                              CardTab::sorting()},
                    ShelfCase{"NearerNoneWins", CardTab::onShelf(Collection::Code), CardTab::none(),
                              CardTab::none()}),
    [](const testing::TestParamInfo<ShelfCase> &info) { return info.param.name; });

} // namespace

namespace {

// Samples one pixel in from the card's left edge at its vertical middle, where the selection ring
// is drawn.
QColor ringPixel(IndexCard &card)
{
    const QRect inside = card.cardRect();
    return card.grab().toImage().pixelColor(inside.left() + 1, inside.center().y());
}

TEST(IndexCard, ReducedMotionLiftsAtOnce)
{
    BreathingTicker still(SystemClock::shared());
    // With reduced motion the ring must show its final colour without any animation frames.
    still.setReduceMotion(true);
    IndexCard card(nullptr, &still);
    card.setCardGeometry(QRect(0, 0, 160, 120));
    card.setSelected(true);
    EXPECT_EQ(ringPixel(card), Theme::accent.resolve(appearanceOf(card.palette())));
    card.setSelected(false);
    // Deselecting removes the ring immediately as well.
    EXPECT_NE(ringPixel(card), Theme::accent.resolve(appearanceOf(card.palette())));
}

TEST(IndexCard, SelectionAnimatesToTheRing)
{
    BreathingTicker moving(SystemClock::shared());
    IndexCard card(nullptr, &moving);
    card.setCardGeometry(QRect(0, 0, 160, 120));
    // The card is shown so the animation can run.
    card.show();
    card.setSelected(true);
    const QColor accent = Theme::accent.resolve(appearanceOf(card.palette()));
    // Right after selection the ring has not yet reached the accent colour.
    EXPECT_NE(ringPixel(card), accent);
    // The ring must reach the accent colour later, within the 3000 limit passed to eventually.
    EXPECT_TRUE(eventually([&] { return ringPixel(card) == accent; }, 3000));
}

} // namespace
