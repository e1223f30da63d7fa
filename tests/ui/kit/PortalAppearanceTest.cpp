/*
 * Tests how PortalDesktopPreferences reads desktop settings from a fake settings portal on a
 * private D-Bus daemon, and how ThemeAppearance turns them into the application's appearance and
 * its reduce-motion switch. The fixture registers the fake portal on one connection, reads through
 * a separate client connection, and on tear-down drops the preferences, restores the application
 * palette and disconnects both. The cases cover the colour scheme against the platform palette, a
 * manual override, a live change that repaints an open widget, the animation switches of two
 * desktops, and a bus with no portal, where a single log line reports the defaults.
 */
#include "FakePortal.h"
#include "PrivateBus.h"
#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "platform/PortalDesktopPreferences.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills itself with the card colour of its palette and counts its paints.
class ProbeWidget : public QWidget
{
public:
    // Counted so a test can see that a repaint happened after a setting changed.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        // Resolved against this widget, so the fill follows whatever palette the widget has at
        // paint time.
        QPainter(this).fillRect(rect(), Theme::paper.resolve(this));
    }
};

const QString portalService = QString::fromLatin1(FakePortal::service);
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");

// A platform palette in which only the window colour tells dark from light.
QPalette stockPalette(Appearance appearance)
{
    QPalette palette;
    palette.setColor(QPalette::Window,
                     appearance == Appearance::Dark ? QColor(0x202020) : QColor(0xF0F0F0));
    return palette;
}

class PortalAppearance : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without a daemon the test is skipped, not failed.
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon";
        portalBus = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("portal")));
        ASSERT_TRUE(portalBus->registerService(portalService));
        ASSERT_TRUE(portalBus->registerObject(QString::fromLatin1(FakePortal::path), &portal,
                                              QDBusConnection::ExportAllSlots |
                                                  QDBusConnection::ExportAllSignals));
        // Kept so that TearDown can put back the application palette the tests change.
        startPalette = QApplication::palette();
    }

    void TearDown() override
    {
        // The preferences are destroyed before the connections they use are dropped.
        preferences.reset();
        QApplication::setPalette(startPalette);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // Starts reading the portal and waits until the three reads have been answered.
    void startPreferences()
    {
        // Named client so that TearDown can drop this connection by name.
        const QDBusConnection client = bus.connect(QStringLiteral("client"));
        preferences = std::make_unique<PortalDesktopPreferences>(client);
        // The preferences make three reads at start. The round trip then waits for a later call,
        // so their replies have been handled before the test goes on.
        EXPECT_TRUE(eventually([this] { return portal.reads == 3; }, 5000));
        EXPECT_TRUE(PrivateBus::roundTrip(client, portalService));
    }

    PrivateBus bus;
    FakePortal portal;
    std::unique_ptr<QDBusConnection> portalBus;
    std::unique_ptr<PortalDesktopPreferences> preferences;
    QPalette startPalette;
};

struct PortalSchemeCase
{
    const char *name;
    std::optional<uint> portalValue;
    Appearance startPalette;
    Appearance expected;
};

void PrintTo(const PortalSchemeCase &c, std::ostream *out)
{
    *out << c.name;
}

class PortalScheme : public PortalAppearance, public testing::WithParamInterface<PortalSchemeCase>
{};

TEST_P(PortalScheme, DecidesOverThePlatformPalette)
{
    const PortalSchemeCase &c = GetParam();
    // Unset leaves the key out of the portal, unlike the explicit 0.
    if (c.portalValue)
        portal.values.insert(appearanceGroup + QStringLiteral("/color-scheme"), *c.portalValue);
    startPreferences();
    ThemeAppearance appearance(preferences.get(), stockPalette(c.startPalette));
    // Values 1 and 2 decide dark and light over the start palette, while 0 and unset keep the
    // start palette: darkOverLight gives Dark, noneOverLight gives Light.
    EXPECT_EQ(appearance.appearance(), c.expected);
    EXPECT_EQ(appearanceOf(QApplication::palette()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Portal, PortalScheme,
    testing::Values(PortalSchemeCase{"darkOverLight", 1u, Appearance::Light, Appearance::Dark},
                    PortalSchemeCase{"darkOverDark", 1u, Appearance::Dark, Appearance::Dark},
                    PortalSchemeCase{"lightOverDark", 2u, Appearance::Dark, Appearance::Light},
                    PortalSchemeCase{"lightOverLight", 2u, Appearance::Light, Appearance::Light},
                    PortalSchemeCase{"noneOverDark", 0u, Appearance::Dark, Appearance::Dark},
                    PortalSchemeCase{"noneOverLight", 0u, Appearance::Light, Appearance::Light},
                    PortalSchemeCase{"unsetOverDark", std::nullopt, Appearance::Dark,
                                     Appearance::Dark}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PortalAppearance, OverrideComesBeforeThePortal)
{
    portal.values.insert(appearanceGroup + QStringLiteral("/color-scheme"), 1u);
    startPreferences();
    ThemeAppearance appearance(preferences.get(), stockPalette(Appearance::Dark));
    // The override wins over the portal's dark; clearing it brings the portal's value back.
    appearance.setOverride(Appearance::Light);
    EXPECT_EQ(appearance.appearance(), Appearance::Light);
    appearance.setOverride(std::nullopt);
    EXPECT_EQ(appearance.appearance(), Appearance::Dark);
}

TEST_F(PortalAppearance, SettingChangedRepaintsAnOpenWidgetInPlace)
{
    portal.values.insert(appearanceGroup + QStringLiteral("/color-scheme"), 2u);
    startPreferences();
    ThemeAppearance appearance(preferences.get(), stockPalette(Appearance::Light));
    ProbeWidget widget;
    widget.resize(40, 30);
    widget.show();
    ASSERT_TRUE(eventuallyExposed(&widget));
    // The portal says light (2), so the widget fills with the light paper colour.
    EXPECT_EQ(widget.grab().toImage().pixelColor(20, 15), QColor(0xFFFFFF));
    const int paintsBefore = widget.paints;

    // The portal switches to dark (1) while the widget stays open.
    portal.change(appearanceGroup, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(eventually([&] { return appearance.appearance() == Appearance::Dark; }, 5000));
    EXPECT_TRUE(eventually([&] { return widget.paints > paintsBefore; }, 2000));
    // The same widget, not rebuilt, is now painted in the dark paper colour.
    EXPECT_EQ(widget.grab().toImage().pixelColor(20, 15), QColor(0x2C2621));
}

struct MotionCase
{
    const char *name;
    QString group;
    QString key;
    QVariant value;
    bool reduce;
};

void PrintTo(const MotionCase &c, std::ostream *out)
{
    *out << c.name;
}

class PortalMotion : public PortalAppearance, public testing::WithParamInterface<MotionCase>
{};

TEST_P(PortalMotion, ReadsTheAnimationSwitches)
{
    const MotionCase &c = GetParam();
    // Portal values are keyed as group, a slash, then key.
    portal.values.insert(c.group + u'/' + c.key, c.value);
    startPreferences();
    EXPECT_EQ(preferences->reduceMotion(), c.reduce);
    ThemeAppearance appearance(preferences.get(), stockPalette(Appearance::Light));
    EXPECT_EQ(appearance.reduceMotion(), c.reduce);
}

INSTANTIATE_TEST_SUITE_P(
    Portal, PortalMotion,
    testing::Values(MotionCase{"gnomeAnimationsOff", gnomeGroup, "enable-animations", false, true},
                    MotionCase{"gnomeAnimationsOn", gnomeGroup, "enable-animations", true, false},
                    MotionCase{"kdeFactorZero", kdeGroup, "AnimationDurationFactor", 0.0, true},
                    MotionCase{"kdeFactorHalf", kdeGroup, "AnimationDurationFactor", 0.5, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PortalAppearance, AnimationsTurnedOffLaterReduceMotion)
{
    // The portal holds no animation setting, so motion starts unreduced.
    startPreferences();
    ThemeAppearance appearance(preferences.get(), stockPalette(Appearance::Light));
    ASSERT_FALSE(appearance.reduceMotion());
    portal.change(gnomeGroup, QStringLiteral("enable-animations"), false);
    EXPECT_TRUE(eventually([&] { return appearance.reduceMotion(); }, 5000));
}

// Filled by the message handler below during the no-portal test.
QStringList settingsLines;

void collectSettingsLines(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Keeps only the desktop-settings lines, so other Qt messages do not change the count.
    if (message.startsWith(u"desktop settings"))
        settingsLines.append(message);
}

// A session bus without a portal: one line says so, not one per setting, and the defaults
// hold.
TEST(NoPortal, OneLineSaysTheDefaultsHold)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    settingsLines.clear();
    // The previous handler is kept so it can be reinstalled once the preferences are gone.
    const QtMessageHandler previous = qInstallMessageHandler(collectSettingsLines);
    {
        const QDBusConnection lonely = bus.connect(QStringLiteral("lonely"));
        // No portal service is registered on this bus, so every read fails.
        PortalDesktopPreferences preferences(lonely);
        // All three reads have failed once a call made after them has.
        EXPECT_TRUE(PrivateBus::roundTrip(lonely, portalService));
        EXPECT_EQ(preferences.colorScheme(), ColorScheme::NoPreference);
        EXPECT_FALSE(preferences.reduceMotion());
    }
    // The preferences were destroyed at the closing brace above, so all their messages have been
    // collected.
    qInstallMessageHandler(previous);
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
    // Exactly one line is expected, even though all three reads failed.
    EXPECT_EQ(settingsLines,
              QStringList{u"desktop settings: no portal on the session bus, defaults kept"_qs});
}

} // namespace
