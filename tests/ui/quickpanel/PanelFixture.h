/*
 * Builds a quick panel controller over an in-memory library store, with fakes standing in for the
 * clipboard, typing, window activation, the front window, key grabs and URL opening. Members are
 * built in declaration order, so the controller comes last and every service it refers to already
 * exists. The constructor then links the store to the manual clock, writes the intro flag, starts
 * capture and puts the editor window in front. Tests add clips with add(), call
 * controller.install(), then open() and settle() before reading listed(). The deleteClip service
 * records what the clipboard held at each deletion.
 */
#pragma once

#include "base/SecureRandom.h"
#include "capture/CaptureController.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeKeyGrabber.h"
#include "fakes/FakePasteKeyboard.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/FakeWindowActivator.h"
#include "fakes/ManualClock.h"
#include "platform/ApplicationIndex.h"
#include "platform/FrontWindow.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "store/LibraryStore.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/quickpanel/QuickPanelController.h"
#include "ui/quickpanel/model/QuickPanelModel.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// Every name and icon lookup returns an empty optional.
class NoApplications final : public ApplicationIndex
{
public:
    std::optional<QString> applicationName(const QString &) const override { return {}; }
    std::optional<QString> iconName(const QString &) const override { return {}; }
};

// frontWindow() returns whatever a test last put in window. Resetting it means no window is in
// front.
class FakeFrontWindow final : public FrontWindow
{
public:
    std::optional<AppWindow> window;
    std::optional<AppWindow> frontWindow() const override { return window; }
};

// A quick panel over a library in memory, with every platform piece a fake: the window in
// front is an editor, activation and typing are recorded, time moves by hand.
class PanelFixture : public testing::Test
{
public:
    // The window in front by default. Tests check that activation returns to editor.id after a
    // paste or a hide.
    static inline const AppWindow editor{.id = 0x600003,
                                         .pid = 4242,
                                         .instanceName = "gedit",
                                         .className = "Gedit",
                                         .title = "Invoice 2024 final.pdf"};

    // The intro flag is written before capture starts. Capture's copy callback ignores every
    // event.
    PanelFixture()
    {
        store->setClock(clock);
        settings.setValue(CaptureController::introSeenKey, true);
        capture.start(*store, [](const CopyEvent &) {});
        front.window = editor;
    }

    // panel() is null if the panel was never shown, so it is hidden only when it exists.
    ~PanelFixture() override
    {
        if (QWidget *panel = controller.panel())
            panel->hide();
    }

    // Each call moves the clock one second forward, so createdAt strictly increases. Three calls
    // from 12:00 give 12:00:01, 12:00:02 and 12:00:03. The change callback runs after the
    // defaults, so it can override kind, flags or title.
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

    // Shows the panel, makes it the active window and waits for its first list.
    QuickPanelModel &open(const QString &query = {})
    {
        // Show, then force activation, because the key presses in tests are sent to the panel's
        // widgets directly.
        controller.show(query);
        QuickPanelView *panel = controller.panel();
        QApplication::setActiveWindow(panel);
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(eventuallyActive(panel));
        EXPECT_TRUE(settle());
        return *controller.panelModel();
    }

    // Waits up to 5 seconds for a model that exists, has loaded and has no query pending. Returns
    // false on timeout.
    bool settle()
    {
        return eventually(
            [this] {
                const QuickPanelModel *model = controller.panelModel();
                return model && model->isLoaded() && !model->isPending();
            },
            5'000);
    }

    // Returns the model's items in display order. The model must exist, so call this after open().
    QStringList listed() const
    {
        QStringList texts;
        for (const Clip &clip : controller.panelModel()->items())
            texts.append(clip.text);
        return texts;
    }

    QTemporaryDir folder;
    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    // Opened after folder, so the images path inside the temporary directory is valid.
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openInMemory(folder.filePath(QStringLiteral("images")));
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    FakeClipboard clipboard;
    CaptureController capture{clipboard, settings, [] { return std::nullopt; }, {}, clock};
    FakePasteKeyboard keyboard;
    FakeWindowActivator windows;
    // The delay hook calls the continuation at once, so a paste finishes inside the key press that
    // started it.
    AutoPaste autoPaste{clipboard, keyboard, windows,
                        [](std::chrono::milliseconds, std::function<void()> then) { then(); }};
    FakeFrontWindow front;
    FakeKeyGrabber grabber;
    FakeUrlOpener opener;
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};
    KitImages images{folder.filePath(QStringLiteral("images")),
                     folder.filePath(QStringLiteral("cache")), applications};
    KitContext kit{display, clock, images};
    // What the clipboard held when each clip was deleted.
    QList<std::pair<Clip, QByteArray>> deleted;
    // Declared last because it holds references to the members above. deleteClip records the clip
    // and the clipboard's plain text before removing the clip from the store.
    QuickPanelController controller{QuickPanelController::Services{
        .store = *store,
        .deleteClip =
            [this](const Clip &clip) {
                deleted.append(
                    {clip,
                     clipboard.content().data(ClipboardFormats::plainText).value_or(QByteArray())});
                store->deleteClip(clip.id);
            },
        .capture = capture,
        .autoPaste = autoPaste,
        .frontWindow = front,
        .activator = windows,
        .grabber = grabber,
        .opener = opener,
        .settings = settings,
        .kit = kit,
        .clock = clock,
    }};
};
