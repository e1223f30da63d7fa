/*
 * Lays two guide labels, an offline strip and two empty slots at fixed places on one board and
 * shoots it in light and dark. It then checks that pressboard shows inside the strip and inside
 * the first slot's panel. The panel's position is recomputed with EmptySlot::geometry from the
 * slot's own rect and accessible description.
 */
#include "KitGallery.h"
#include "ui/kit/EmptySlot.h"
#include "ui/kit/GuideLabel.h"
#include "ui/kit/OfflineStrip.h"
#include "ui/kit/Theme.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace KitGallery;

struct BlocksBoard
{
    QWidget board;
    // These members are initialised in declaration order after board, so board already exists to
    // be their parent.
    OfflineStrip *strip = new OfflineStrip(&board);
    EmptySlot *slot = new EmptySlot(
        QStringLiteral("magnifyingglass"), QStringLiteral("No matches"),
        QStringLiteral("Nothing in your library matches \u201Cinvoice march\u201D. Try fewer "
                       "words, or look on every shelf."),
        &board);
    EmptySlot *bare = new EmptySlot(QStringLiteral("pin"), QStringLiteral("Nothing pinned"),
                                    QStringLiteral("Pin a clip to keep it here."), &board);

    explicit BlocksBoard(Appearance appearance)
    {
        // The board takes the appearance's palette and fills its background with it, so the
        // picture matches the requested appearance.
        board.setPalette(paletteOf(appearance));
        board.setAutoFillBackground(true);
        board.resize(870, 440);
        auto *today = new GuideLabel(QStringLiteral("Today"), QStringLiteral("calendar"), &board);
        today->setGeometry(24, 24, 300, today->sizeHint().height());
        auto *earlier = new GuideLabel(QStringLiteral("Earlier this week"), QString(), &board);
        earlier->setGeometry(340, 24, 300, earlier->sizeHint().height());
        strip->setMessage(QStringLiteral("offline"));
        // Each height comes from heightForWidth, so the strip and slots are exactly as tall as
        // their width needs. The two slots split the 870 px board into halves of 435 px.
        strip->setGeometry(24, 60, 822, strip->heightForWidth(822));
        slot->addAction(QStringLiteral("Clear search"));
        slot->addAction(QStringLiteral("All shelves"));
        slot->setGeometry(0, 124, 435, slot->heightForWidth(435));
        bare->setGeometry(435, 124, 435, bare->heightForWidth(435));
        board.show();
    }
};

class BlocksGallery : public testing::TestWithParam<Appearance>
{};

TEST_P(BlocksGallery, DrawsTheHeadingsNoticeAndEmptyPanels)
{
    const Appearance appearance = GetParam();
    BlocksBoard board(appearance);
    const QImage image = shoot(QStringLiteral("blocks"), appearance, board.board);

    const QColor pressboard = Theme::pressboard.resolve(appearance);
    const QRect strip = board.strip->geometry();
    // Samples 6 px in from the strip's left edge at its vertical centre.
    expectNear(image, QPoint(strip.left() + 6, strip.center().y()), pressboard, "strip");
    const EmptySlot::Geometry parts =
        EmptySlot::geometry(QRectF(board.slot->rect()), QStringLiteral("No matches"),
                            board.slot->accessibleDescription(), QSizeF(1, 32));
    // Samples 8 px right of and 40 px below the panel's top-left corner, a point inside the panel.
    expectNear(image, board.slot->pos() + parts.panel.topLeft().toPoint() + QPoint(8, 40),
               pressboard, "empty panel");
}

INSTANTIATE_TEST_SUITE_P(Appearances, BlocksGallery,
                         testing::Values(Appearance::Light, Appearance::Dark), testName);

} // namespace
