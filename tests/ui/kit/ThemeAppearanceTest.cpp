/*
 * Drives ThemeAppearance through a desktop preferences object that the test controls. Colour
 * scheme changes must reach stock widgets through the application palette, and appearanceChanged
 * must fire only when the effective appearance changes. A motion override must beat the desktop
 * until it is cleared, and without a desktop the given palette decides. TearDown puts the starting
 * application palette back, since the appearance replaces it.
 */
#include "ui/kit/ThemeAppearance.h"

#include "fakes/FakeDesktopPreferences.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ThemeAppearanceTest : public testing::Test
{
protected:
    void TearDown() override { QApplication::setPalette(startPalette); }

    QPalette startPalette = QApplication::palette();
    FakeDesktopPreferences desktop;
};

TEST_F(ThemeAppearanceTest, StockWidgetsTakeTheThemePalette)
{
    ThemeAppearance appearance(&desktop, startPalette);
    QLabel label;
    desktop.setColorScheme(ColorScheme::Dark);
    // Qt hands the new application palette to widgets through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0x1C1815));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xF2EEE7));
    desktop.setColorScheme(ColorScheme::Light);
    QCoreApplication::processEvents();
    EXPECT_EQ(label.palette().color(QPalette::Base), QColor(0xFFFFFF));
}

TEST_F(ThemeAppearanceTest, AnnouncesOnlyRealChanges)
{
    ThemeAppearance appearance(&desktop, startPalette);
    QSignalSpy changes(&appearance, &ThemeAppearance::appearanceChanged);
    desktop.setColorScheme(ColorScheme::Dark);
    // The desktop has already made the appearance dark, so overriding to Dark changes nothing and
    // must not signal a second time.
    appearance.setOverride(Appearance::Dark);
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(ThemeAppearanceTest, AForcedMotionSettingWinsOverTheDesktop)
{
    ThemeAppearance appearance(&desktop, startPalette);
    desktop.setReduceMotion(true);
    EXPECT_TRUE(appearance.reduceMotion());
    appearance.setReduceMotionOverride(false);
    EXPECT_FALSE(appearance.reduceMotion());
    appearance.setReduceMotionOverride(std::nullopt);
    EXPECT_TRUE(appearance.reduceMotion());
}

TEST_F(ThemeAppearanceTest, WithoutADesktopThePlatformPaletteDecides)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x202020));
    // With no desktop, only the palette's window colour is left to choose the appearance, and
    // reduceMotion falls back to false.
    const ThemeAppearance appearance(nullptr, dark);
    EXPECT_EQ(appearance.appearance(), Appearance::Dark);
    EXPECT_FALSE(appearance.reduceMotion());
}

} // namespace
