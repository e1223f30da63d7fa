/*
 * Renders a gallery image of clip rows in three row styles and in both light and dark appearance.
 * drawStaysRows first sizes the image from the row heights, then paints every row with one
 * HeldLibrary shared through the DisplayContext. The held flag of that library is switched for
 * each row. KitGallery::shoot is handed a function that draws the whole image at a given pixel
 * ratio.
 */
#include "KitGallery.h"
#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/kit/ThemeAppearance.h"

#include <gtest/gtest.h>

namespace {

// A refused clip, a pending one while the library is held, and an ordinary pending one.
struct StaysRow
{
    AIState state;
    bool held;
};

const StaysRow staysRows[] = {
    {AIState::LocalOnly, false},
    {AIState::Pending, true},
    {AIState::Pending, false},
};

QImage drawStaysRows(Appearance appearance, qreal ratio)
{
    const SourceName names;
    HeldLibrary hold;
    const DisplayContext context{names, usEnglish(), QStringLiteral("/home/ada"), &hold};
    const QPalette palette = ThemeAppearance::palette(appearance);
    constexpr int width = 360;
    constexpr int inset = 12;
    const QList<ClipRow::Style> styles{ClipRow::Style::Panel, ClipRow::Style::CompactPanel,
                                       ClipRow::Style::Library};
    int height = inset;
    for (const ClipRow::Style style : styles)
        height += int(std::size(staysRows)) * (ClipRow::height(style) + 6) + inset;
    QImage image(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Theme::drawer.resolve(appearance));
    QPainter painter(&image);
    qreal top = inset;
    for (const ClipRow::Style style : styles) {
        for (const StaysRow &row : staysRows) {
            // The hold is shared by every row through the context, so it is switched before this
            // row's display is built and painted.
            hold.setHeld(row.held);
            Clip clip = clipOf(ClipKind::Text, QStringLiteral("An eight megabyte log the server "
                                                              "would not take"));
            clip.aiState = row.state;
            clip.sourceApp = QStringLiteral("org.gnome.TextEditor");
            const ClipDisplay display(clip, testNow(), context);
            ClipRow::Options options;
            options.style = style;
            options.ground = Theme::drawer.resolve(appearance);
            ClipRow::paint(painter, QRectF(inset, top, width - 2 * inset, ClipRow::height(style)),
                           display, {}, palette, options);
            top += ClipRow::height(style) + 6;
        }
        top += inset;
    }
    return image;
}

class StaysHereRows : public testing::TestWithParam<Appearance>
{};

TEST_P(StaysHereRows, SayWhereTheClipStays)
{
    const Appearance appearance = GetParam();
    KitGallery::shoot(QStringLiteral("rows-stays-here"), appearance,
                      [&](qreal ratio) { return drawStaysRows(appearance, ratio); });
}

INSTANTIATE_TEST_SUITE_P(Appearances, StaysHereRows,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         KitGallery::testName);

} // namespace
