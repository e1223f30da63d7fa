/*
 * Drives the shortcut recorder and the app exclusion menu against a real X server. RecorderX11Test
 * builds the General tab with the application's key reader and with registration routed to
 * TrayQuickPanel, which grabs keys through X11KeyGrabber. Its presses come from XTestKeyboard taps
 * or, where another client's grab would take them, from key events sent straight to the recorder's
 * button. KeyRemap rewrites one key code's symbols for the length of a test and restores them when
 * destroyed. The last test starts a window manager and a helper window, then checks that
 * X11RunningApplications lists it without this process's own window and that the Privacy tab's
 * menu offers it under Open apps.
 */
#include "SettingsFixture.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "common/WindowShown.h"
#include "platform/X11KeyGrabber.h"
#include "platform/X11RunningApplications.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/ShortcutRecorder.h"
#include "ui/shell/TrayQuickPanel.h"
#include "x11/HelperProcess.h"
#include "x11/WindowManager.h"
#include "x11/XTestKeyboard.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The General tab with the real keyboard map and the tray's hot key on the real grab.
class RecorderX11Test : public testing::Test, public SettingsFixture
{
protected:
    RecorderX11Test()
    {
        // Installed before the tab exists, so a combination already works before anything is
        // recorded; the refusal test relies on that for the default.
        hotKeys.install();
        GeneralSettingsView::Services services = generalServices();
        // The fixture's letter reader is replaced so key names come from the server's keyboard
        // map, and registration goes to the real grab instead of the fixture's list.
        services.keys = KeyPressReader::ofApplication();
        services.registerHotKey = [this](const HotKeyCombo &combo) {
            return hotKeys.setHotKey(combo);
        };
        tab = std::make_unique<GeneralSettingsView>(std::move(services));
        tab->show();
        tab->activateWindow();
        // XTest taps reach the focused window, so the tab must be active before any test presses
        // keys.
        EXPECT_TRUE(eventuallyActive(tab.get()));
    }

    // Clicking the recorder's main button starts a recording.
    void record() { QTest::mouseClick(tab->recorder()->mainButton(), Qt::LeftButton); }

    X11Connection x11 = *X11Connection::ofApplication();
    X11KeyGrabber grabber;
    XTestKeyboard keyboard;
    int toggles = 0;
    // Counts each time the hot key fires; built after grabber and from the fixture's settings,
    // which the base class has already made.
    TrayQuickPanel hotKeys{settings, &grabber, [this] { ++toggles; }};
    std::unique_ptr<GeneralSettingsView> tab;
};

TEST_F(RecorderX11Test, ARealCtrlAltKIsRecordedStoredAndThenOpensThePanel)
{
    record();
    keyboard.tap({XK_Control_L, XK_Alt_L, XK_k});
    // Ten seconds, since the press travels through the X server and back before the recording can
    // end.
    ASSERT_TRUE(eventually([&] { return !tab->recording().isRecording(); }, 10'000));
    // 6144 is 0x1800, the Ctrl mask 0x1000 plus the Alt mask 0x800 that KeyPressReader gives.
    EXPECT_EQ(settings.value(HotKeyCombo::defaultsKey).toString(), u"40:6144:K"_s);
    EXPECT_EQ(tab->recorder()->mainButton()->text(), u"Ctrl+Alt+K"_s);

    // The recording has ended, so the same combination now reaches the panel through the grab.
    keyboard.tap({XK_Control_L, XK_Alt_L, XK_k});
    EXPECT_TRUE(eventually([&] { return toggles == 1; }, 10'000));
}

TEST_F(RecorderX11Test, ACombinationAnotherClientGrabbedIsRefusedAndTheOldOneStillWorks)
{
    // The XTest keyboard's own connection is a different client from ours, so its grab blocks
    // ours.
    const X11Connection &other = keyboard.connection();
    const xcb_keycode_t j = other.keycodeOf(XK_j);
    // owner_events is 1 and both modes are async; the checked request makes the test stop if the
    // grab itself failed.
    xcb_generic_error_t *error = xcb_request_check(
        other.raw(), xcb_grab_key_checked(other.raw(), 1, other.root(),
                                          XCB_MOD_MASK_CONTROL | other.modifierMaskOf(XK_Alt_L), j,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);

    record();
    // The grab takes real presses away from us, so the press comes as the event it would be.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, j, 0, 0);
    QApplication::sendEvent(tab->recorder()->mainButton(), &press);
    // The grab fails for this client, so setHotKey refuses and the recording ends with the problem
    // below.
    EXPECT_FALSE(tab->recording().isRecording());
    EXPECT_EQ(tab->recorder()->problemText()->text(),
              u"Ctrl+Alt+J is used by another app. Try another."_s);
    // The refused combination is not written; the key stays absent.
    EXPECT_FALSE(settings.contains(HotKeyCombo::defaultsKey));

    // The default combination, never replaced, still opens the panel.
    keyboard.tap({XK_Super_L, XK_Shift_L, XK_v});
    EXPECT_TRUE(eventually([&] { return toggles == 1; }, 10'000));
}

// Puts other key symbols on one key of the server's map, as a layout switch does, and
// puts the old ones back at the end.
class KeyRemap
{
public:
    // Asks for the map of this one key, keeps all keysyms_per_keycode columns of it and then fills
    // every column with the new symbol, so every level of the key gives it.
    KeyRemap(const X11Connection &x11, xcb_keycode_t key, xcb_keysym_t keysym)
        : m_x11(x11)
        , m_key(key)
    {
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            x11.raw(), xcb_get_keyboard_mapping(x11.raw(), key, 1), nullptr);
        EXPECT_NE(reply, nullptr);
        // Without a reply nothing is saved or changed, and the destructor, finding m_old empty,
        // restores nothing.
        if (!reply)
            return;
        m_width = reply->keysyms_per_keycode;
        const xcb_keysym_t *old = xcb_get_keyboard_mapping_keysyms(reply);
        m_old.assign(old, old + m_width);
        // The reply is allocated by xcb and is the caller's to free.
        free(reply);
        change(std::vector<xcb_keysym_t>(m_width, keysym));
    }
    ~KeyRemap()
    {
        if (!m_old.empty())
            change(m_old);
    }
    // Not copyable, so the old symbols are put back exactly once.
    KeyRemap(const KeyRemap &) = delete;
    KeyRemap &operator=(const KeyRemap &) = delete;

private:
    void change(const std::vector<xcb_keysym_t> &keysyms)
    {
        // request_check waits for the server's answer, so the map has changed before the next
        // press is read.
        xcb_generic_error_t *error = xcb_request_check(
            m_x11.raw(),
            xcb_change_keyboard_mapping_checked(m_x11.raw(), 1, m_key, m_width, keysyms.data()));
        EXPECT_EQ(error, nullptr);
        // Freeing a null error does nothing.
        free(error);
    }

    const X11Connection &m_x11;
    xcb_keycode_t m_key;
    uint8_t m_width = 0;
    std::vector<xcb_keysym_t> m_old;
};

TEST_F(RecorderX11Test, AKeyIsNamedFromTheKeyboardMapOfTheMomentItIsPressed)
{
    // The physical key of k, used for both presses so only the map changes between them.
    const xcb_keycode_t key = keyboard.connection().keycodeOf(XK_k);
    const auto recordCtrlAltOnTheKey = [&] {
        record();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, key, 0,
                        0);
        QApplication::sendEvent(tab->recorder()->mainButton(), &press);
        return tab->recorder()->mainButton()->text();
    };
    EXPECT_EQ(recordCtrlAltOnTheKey(), u"Ctrl+Alt+K"_s);
    // Lives to the end of the test, where its destructor puts k back.
    const KeyRemap switched(keyboard.connection(), key, XK_q);
    EXPECT_EQ(recordCtrlAltOnTheKey(), u"Ctrl+Alt+Q"_s);
    // The stored code follows the symbol Q the map now gives, not the key that was pressed; 6144
    // is again Ctrl with Alt.
    EXPECT_EQ(settings.value(HotKeyCombo::defaultsKey).toString(), u"12:6144:Q"_s);
}

TEST(RunningApplicationsX11Test, HelperWindowsAreOfferedUnderOpenAppsAndOursAreNot)
{
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    HelperProcess helper(QStringLiteral(QUILLMOOR_TEST_WINDOW),
                         {u"--class"_s, u"notes,Notes"_s, u"--title"_s, u"Notes"_s});
    ASSERT_NE(helper.waitForLine(u"window"_s).toUInt(), 0u);
    // Our own window is shown too, and running is given our pid, so the count below proves this
    // process's windows are left out.
    QWidget ours;
    ours.setWindowTitle(u"Settings"_s);
    ours.show();

    const X11RunningApplications running(*X11Connection::ofApplication(),
                                         QCoreApplication::applicationPid());
    // Up to 30 seconds for the helper's window, and only it, to be listed with class Notes.
    ASSERT_TRUE(eventually(
        [&] {
            const QList<AppWindow> windows = running.windows();
            return windows.size() == 1 && windows.first().className == u"Notes"_s;
        },
        30'000))
        << running.windows().size();

    // A fixture of its own, used only for its temporary folder and Privacy services.
    SettingsFixture fixture;
    const QString applications = fixture.folder.path() + u"/applications"_s;
    QDir().mkpath(applications);
    QFile notes(applications + u"/org.example.Notes.desktop"_s);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // StartupWMClass names the helper's window class, notes.
    notes.write("[Desktop Entry]\nType=Application\nName=Notes\nExec=true\nStartupWMClass=notes\n");
    notes.close();
    ExcludedAppsView::Services services = fixture.privacyServices(applications);
    // Swapped for the real X11 list; running is captured by reference and outlives tab.
    services.lookup = [&running, applications] {
        return AppLookup(DesktopEntries::scan({applications}), running, u"quillmoor"_s);
    };
    ExcludedAppsView tab(std::move(services));
    // The menu is filled on demand, so it is filled here before its actions are read.
    tab.fillMenu();
    QStringList texts;
    for (const QAction *action : tab.menu()->actions())
        texts.append(action->text());
    EXPECT_TRUE(texts.contains(u"Open apps"_s)) << texts.join(u", "_s).toStdString();
    EXPECT_TRUE(texts.contains(u"Notes"_s));
}

} // namespace
