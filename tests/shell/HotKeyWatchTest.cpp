/*
 * Checks that a change of hot key reaches whoever watches it. In the first test the open welcome
 * screen respells its key caps after the change and is let go once destroyed. A quick panel that
 * accepts every combination writes it to the fixture's settings and raises hotKeyChanged. In the
 * second test the tray panel, running over a fake key grabber, tells its listeners only when a
 * combination was really registered.
 */
#include "capture/HotKeyCombo.h"
#include "fakes/FakeKeyGrabber.h"
#include "shell/PanelFixture.h"
#include "ui/kit/KeyCap.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/shell/ShellRegistry.h"
#include "ui/shell/TrayQuickPanel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const HotKeyCombo ctrlAltK{40, HotKeyCombo::control | HotKeyCombo::option, u"K"_s};

// A quick panel whose system takes every hot key.
class AcceptingQuickPanel final : public QuickPanelHost
{
public:
    explicit AcceptingQuickPanel(QSettings &settings)
        : m_settings(settings)
    {}

    void install() override {}
    void show(const QString &) override {}
    void showCopied(const QString &) override {}
    void selfTestEscape(LogLine, std::function<void()> done) override { done(); }
    // Writes the stored form under the settings key that readers of the hot key use, then raises
    // hotKeyChanged so watchers re-read it. Returning true reports the combination as taken.
    bool setHotKey(const HotKeyCombo &combo) override
    {
        m_settings.setValue(HotKeyCombo::defaultsKey, combo.stored());
        hotKeyChanged();
        return true;
    }

private:
    QSettings &m_settings;
};

// Gathers the keys of every KeyCap under the welcome's key cap row, in child order, so a test can
// compare the combination as it is spelled.
QStringList capsOf(const OnboardingView &welcome)
{
    QStringList keys;
    for (const KeyCap *cap : welcome.keyCaps()->findChildren<KeyCap *>())
        keys.append(cap->keys());
    return keys;
}

TEST(HotKeyWatch, TheOpenWelcomeSpellsAHotKeyChangedMeanwhile)
{
    PanelFixture fixture;
    AcceptingQuickPanel quickPanel(fixture.settings);
    fixture.context.quickPanel = &quickPanel;
    ShellRegistry registry;
    registerScreens(registry);
    const ShellRegistry::WindowMaker *make = registry.window(u"welcome"_s);
    ASSERT_TRUE(make);
    std::unique_ptr<QWidget> window((*make)(fixture.context));
    // Keeps a close from deleting the window, so that only the unique_ptr frees it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto &welcome = static_cast<OnboardingView &>(*window);
    EXPECT_EQ(capsOf(welcome), (QStringList{u"Shift"_s, u"Super"_s, u"V"_s}));

    ASSERT_TRUE(quickPanel.setHotKey(ctrlAltK));
    EXPECT_EQ(capsOf(welcome), (QStringList{u"Ctrl"_s, u"Alt"_s, u"K"_s}));
    // Destroys the welcome before the last change, so the final setHotKey also checks that a
    // destroyed watcher is no longer called.
    window.reset();
    EXPECT_TRUE(quickPanel.setHotKey(HotKeyCombo::commandShiftV())) << "a closed welcome is let go";
}

TEST(HotKeyWatch, TheTrayTellsOfAHotKeyItRegisteredAndOfNoOtherAttempt)
{
    PanelFixture fixture;
    FakeKeyGrabber grabber;
    TrayQuickPanel tray(fixture.settings, &grabber, [] {});
    tray.install();
    QObject receiver;
    int told = 0;
    tray.whenHotKeyChanged(&receiver, [&told] { ++told; });

    ASSERT_TRUE(tray.setHotKey(ctrlAltK));
    EXPECT_EQ(told, 1);
    // Shift with K is refused and setHotKey returns false. The count stays at 1, because listeners
    // hear only of combinations that were registered.
    EXPECT_FALSE(tray.setHotKey(HotKeyCombo{40, HotKeyCombo::shift, u"K"_s}))
        << "Shift alone is refused";
    EXPECT_EQ(told, 1);
}

} // namespace
