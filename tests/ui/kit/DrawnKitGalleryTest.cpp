/*
 * Lays out index cards, action buttons, an unread dot and document glyphs at fixed places on one
 * board, in light and dark appearances. The board is shot into a gallery image, and chosen pixels
 * are probed against Theme colours. One button is held pressed from construction until
 * destruction, so the shot shows it fully pressed.
 */
#include "KitGallery.h"
#include "PixelColours.h"
#include "base/Clock.h"
#include "common/Eventually.h"
#include "ui/clipkit/FaceDownPattern.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/DocumentGlyph.h"
#include "ui/kit/Theme.h"
#include "ui/kit/UnreadDot.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace KitGallery;

QWidget *faceDown()
{
    auto *pattern = new FaceDownPattern;
    return pattern;
}

// Everything drawn on the drawer, at fixed places so that pixels can be probed.
struct DrawnBoard
{
    // Cards are placed by cardRect at x = 24 + column × 192 and y 28, so columns 0 to 3 start at x
    // 24, 216, 408 and 600.
    static constexpr QSize cardSize{168, 124};

    // still and board are declared before the cards because members are built in declaration
    // order, and card() uses both.
    BreathingTicker still{SystemClock::shared()};
    QWidget board;
    IndexCard *plain = card(0, CardTab::onShelf(Collection::Read), CardFace::Paper, false);
    IndexCard *selected = card(1, CardTab::onShelf(Collection::Code), CardFace::Paper, true);
    IndexCard *quiet = card(2, CardTab::sorting(), CardFace::Quiet, false);
    IndexCard *secret = card(3, CardTab::none(), CardFace::FaceDown, false);
    ActionButton *ink = new ActionButton(QStringLiteral("Open"), ActionButton::Style::Ink, &board);
    ActionButton *ghost =
        new ActionButton(QStringLiteral("Copy"), ActionButton::Style::Ghost, &board);
    ActionButton *pressed =
        new ActionButton(QStringLiteral("Pressed"), ActionButton::Style::Ink, &board);

    explicit DrawnBoard(Appearance appearance)
    {
        board.setPalette(paletteOf(appearance));
        board.setAutoFillBackground(true);
        board.resize(816, 330);
        secret->setContent(faceDown());
        ink->move(24, 190);
        // The buttons sit in a row 12 pixels apart, using the widths from their size hints.
        ghost->move(24 + ink->sizeHint().width() + 12, 190);
        pressed->move(ghost->x() + ghost->sizeHint().width() + 12, 190);
        for (ActionButton *button : {ink, ghost, pressed})
            button->resize(button->sizeHint());
        auto *dot = new UnreadDot(&board);
        dot->move(24, 256);
        int x = 48;
        // Three glyphs, 56 pixels apart from x 48: lower-case, upper-case and empty extensions.
        for (const QString &ext : {QStringLiteral("pdf"), QStringLiteral("PDF"), QString()}) {
            auto *glyph = new DocumentGlyph(ext, &board);
            glyph->move(x, 240);
            x += 56;
        }
        board.show();
        // The board is shown before the press, and the constructor waits up to 2000 ms until the
        // press amount reaches 1.
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->rect().center());
        EXPECT_TRUE(eventually([&] { return pressed->pressAmount() == 1; }, 2000));
    }

    // Releases the button held down since construction.
    ~DrawnBoard() { QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->rect().center()); }

    IndexCard *card(int column, const CardTab &tab, CardFace face, bool isSelected)
    {
        // Each card shares the still ticker, with motion reduced before the card is built.
        still.setReduceMotion(true);
        auto *card = new IndexCard(&board, &still);
        card->setTab(tab);
        card->setFace(face);
        card->setSelected(isSelected);
        card->setCardGeometry(cardRect(column));
        return card;
    }

    static QRect cardRect(int column)
    {
        return {QPoint(24 + column * (cardSize.width() + 24), 28), cardSize};
    }
};

class DrawnKitGallery : public testing::TestWithParam<Appearance>
{};

TEST_P(DrawnKitGallery, DrawsEveryPieceInItsColours)
{
    const Appearance appearance = GetParam();
    DrawnBoard board(appearance);
    const QImage image = shoot(QStringLiteral("drawn"), appearance, board.board);

    const QRect plain = DrawnBoard::cardRect(0);
    expectNear(image, plain.center(), Theme::paper.resolve(appearance), "card centre");
    // The cap is probed one pixel below the card's top, and the paper three pixels further down.
    expectNear(image, plain.topLeft() + QPoint(14 + 17, 1),
               Theme::pigment(Collection::Read).resolve(appearance), "cap");
    expectNear(image, plain.topLeft() + QPoint(14 + 17, 4), Theme::paper.resolve(appearance),
               "below the cap");

    const QRect selected = DrawnBoard::cardRect(1);
    expectNear(image, QPoint(selected.left() + 1, selected.center().y()),
               Theme::accent.resolve(appearance), "ring 1 px inside the edge");
    // One pixel outside the selected card's left edge, the expected shadow combines a dark colour
    // with the drawer colour, passing 0.16 × 0.5 = 0.08 to over.
    expectNear(
        image, QPoint(selected.left() - 1, selected.center().y()),
        over(QColor::fromRgbF(0.24f, 0.19f, 0.12f), 0.16 * 0.5, Theme::drawer.resolve(appearance)),
        "lifted shadow beside the card");

    const QRect quiet = DrawnBoard::cardRect(2);
    // The quiet card is probed 30 pixels below its centre, against paperBack combined with the
    // drawer colour at quietOpacity.
    expectNear(image, quiet.center() + QPoint(0, 30),
               over(Theme::paperBack.resolve(appearance), IndexCard::quietOpacity,
                    Theme::drawer.resolve(appearance)),
               "quiet card");
}

// Each appearance is its own instance, named by testName.
INSTANTIATE_TEST_SUITE_P(Appearances, DrawnKitGallery,
                         testing::Values(Appearance::Light, Appearance::Dark), testName);

} // namespace
