#pragma once

#include "PanelFixture.h"
#include "common/Eventually.h"
#include "platform/QtClipboard.h"
#include "platform/X11Compositor.h"
#include "platform/X11FrontWindow.h"
#include "platform/X11KeyGrabber.h"
#include "platform/X11PasteKeyboard.h"
#include "platform/X11WindowActivator.h"
#include "x11/HelperProcess.h"
#include "x11/WindowManager.h"
#include "x11/XTestKeyboard.h"

#include <QSignalSpy>

#include <X11/keysym.h>

// The quick panel on a real display: the X clipboard, the key grab, XTest typing and
// activation, with a helper program's window as the one the user works in.
class PanelX11Fixture : public testing::Test
{
public:
    PanelX11Fixture()
    {
        store->setClock(clock);
        settings.setValue(CaptureController::introSeenKey, true);
        capture.start(*store, [](const CopyEvent &) {});
        controller = std::make_unique<QuickPanelController>(QuickPanelController::Services{
            .store = *store,
            .deleteClip = [this](const Clip &clip) { store->deleteClip(clip.id); },
            .capture = capture,
            .autoPaste = autoPaste,
            .frontWindow = frontWindow,
            .activator = activator,
            .grabber = grabber,
            .opener = opener,
            .settings = settings,
            .kit = kit,
            .clock = SystemClock::shared(),
            .pressTime = [this] { return grabber.lastPressTime(); },
            .compositing = [this] { return x11CompositorRunning(x11); },
        });
        controller->install();
        QApplication::processEvents();
    }

    ~PanelX11Fixture() override
    {
        controller.reset();
        helper.reset();
    }

    Clip add(const QString &text, const std::function<void(Clip &)> &change = {})
    {
        clock.advance(std::chrono::seconds(1));
        Clip clip{.id = SecureRandom::uuid(),
                  .createdAt = clock.now(),
                  .kind = ClipKind::Text,
                  .text = text,
                  .contentHash = ContentHash::ofText(text),
                  .aiState = AIState::Done};
        if (change)
            change(clip);
        return store->ingest(clip);
    }

    // The helper's window, once it is on screen and holds the keyboard.
    std::optional<AppWindow> openTarget()
    {
        helper = std::make_unique<HelperProcess>(
            QStringLiteral(QUILLMOOR_TEST_WINDOW),
            QStringList{"--class", "pastewin,Pastewin", "--title", "PasteTarget"});
        const quint32 id = helper->waitForLine(QStringLiteral("window")).toUInt();
        if (id == 0)
            return std::nullopt;
        if (!x11.windowManagerRunning())
            activator.giveKeyboard(id);
        // A busy window manager may not focus the new window by itself; the user would
        // click it.
        if (!eventually([&] { return activator.hasKeyboard(id); }, 3'000))
            activator.activate(id);
        // The window manager names its active window a moment after it moves the focus.
        const bool front = eventually(
            [&] {
                const std::optional<AppWindow> window = frontWindow.frontWindow();
                return activator.hasKeyboard(id) && window && window->id == id;
            },
            20'000);
        if (!front)
            return std::nullopt;
        return frontWindow.describe(id);
    }

    // Ends the helper and waits until its window has left the screen.
    void closeTarget()
    {
        const quint32 id = helper->latest(QStringLiteral("window")).toUInt();
        helper.reset();
        EXPECT_TRUE(eventually([&] { return !x11.windowExists(id); }));
    }

    // Super+Shift+V as the user presses it; true once the panel has the keyboard and its
    // first list.
    bool openPanelByHotKey()
    {
        hands.tap({XK_Super_L, XK_Shift_L, XK_v});
        const bool open = eventually(
            [this] {
                QuickPanelView *panel = controller->panel();
                return panel && controller->panelIsActive() &&
                       activator.hasKeyboard(quint32(panel->winId())) &&
                       controller->panelModel()->isLoaded();
            },
            10'000);
        return open;
    }

    X11Connection x11 = *X11Connection::ofApplication();
    X11FrontWindow frontWindow{x11};
    X11PasteKeyboard keyboard{x11};
    X11WindowActivator activator{x11};
    X11KeyGrabber grabber;
    QtClipboard clipboard;
    XTestKeyboard hands;
    QTemporaryDir folder;
    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openInMemory(folder.filePath(QStringLiteral("images")));
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    CaptureController capture{clipboard, settings, [] { return std::nullopt; }, {}, clock};
    AutoPaste autoPaste{clipboard, keyboard, activator};
    FakeUrlOpener opener;
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};
    KitImages images{folder.filePath(QStringLiteral("images")),
                     folder.filePath(QStringLiteral("cache")), applications};
    KitContext kit{display, clock, images};
    std::unique_ptr<HelperProcess> helper;
    std::unique_ptr<QuickPanelController> controller;
};
