/*
 * A test harness for the tray menu panel. It keeps a temporary folder for settings and images, an
 * in-memory library store, and a LibraryModel that a CaptureController feeds from a fake
 * clipboard. A ShellContext then ties the model's lists, sync state and installs to fakes for
 * URLs, applications and the quick panel. Tests call copy() to put a clip at the top of the recent
 * list, and makePanel() to build a MenuPanel whose actions bump counters. Members are built in
 * declaration order, so everything environment() reads is declared before the model.
 */
#pragma once

#include "api/FakeSecrets.h"
#include "capture/CaptureController.h"
#include "common/Eventually.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/ManualClock.h"
#include "library/InstallRequests.h"
#include "library/LibraryLists.h"
#include "library/LibraryModel.h"
#include "library/SyncState.h"
#include "platform/ApplicationIndex.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "store/LibraryStore.h"
#include "ui/clipkit/ClipRowWidget.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/shell/MenuPanel.h"
#include "ui/shell/QuickPanelHost.h"
#include "ui/shell/ShellContext.h"
#include "ui/shell/UrlRouter.h"

#include <QApplication>
#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

// Records what the shell asks of the quick panel.
class RecordingQuickPanel final : public QuickPanelHost
{
public:
    // Each query passed to show(), in call order, so tests can check what the shell asked the
    // panel to search.
    QStringList shown;
    QStringList copied;
    // Runs at each showing, as the real panel's window would appear.
    std::function<void()> onShow;

    // Does nothing, so no real panel window or hot key is ever set up.
    void install() override {}
    void show(const QString &query) override
    {
        shown.append(query);
        if (onShow)
            onShow();
    }
    void showCopied(const QString &text) override { copied.append(text); }
    // Always reports that the hot key could not be set.
    bool setHotKey(const HotKeyCombo &) override { return false; }
    // Calls done at once, so the escape self-test finishes before this call returns.
    void selfTestEscape(LogLine, std::function<void()> done) override { done(); }
};

class NoApplications final : public ApplicationIndex
{
public:
    // Each lookup finds nothing, so source names never resolve to an installed application or
    // icon.
    std::optional<QString> applicationName(const QString &) const override { return {}; }
    std::optional<QString> iconName(const QString &) const override { return {}; }
};

// A tray panel over a library of its own, with every surrounding faked.
class PanelFixture
{
public:
    // With a server address the model has a sync engine, and its own waits (the search by
    // meaning, the index upkeep) stand still on the fixture's clock.
    explicit PanelFixture(const QStringList &arguments = {QStringLiteral("--selftest")},
                          const std::optional<QUrl> &apiBase = std::nullopt)
        : model(*store, apiBase, environment(apiBase.has_value()))
        , capture(
              clipboard, settings, [] { return std::optional<QString>(); }, arguments)
    {
        // Started only after the model exists, because each captured event goes straight into
        // model.ingest().
        capture.start(*store, [this](const CopyEvent &event) { model.ingest(event); });
    }

    // Ingests the text as the newest clip and returns it once it tops the recent list, e.g. two
    // copies in the same millisecond T are stamped T and T+1ms.
    Clip copy(const QString &text, const QString &type = QStringLiteral("text/plain"))
    {
        // Each copy a millisecond after the one before at least, so that they keep their order.
        copiedAt = std::max(QDateTime::currentDateTimeUtc(), copiedAt.addMSecs(1));
        // The rich form is the text wrapped in bold tags, and the given type is its only
        // pasteboard type.
        model.ingest(CopyEvent{.text = text,
                               .pasteboardTypes = {type},
                               .rich = RichText::make(QByteArray(), "<b>" + text.toUtf8() + "</b>"),
                               .at = copiedAt});
        // EXPECT, not ASSERT: if the clip never appears within the 5000 limit the test is marked
        // failed but copy() still goes on.
        EXPECT_TRUE(eventually(
            [&] { return !model.recent().isEmpty() && model.recent().first().text == text; },
            5000));
        return model.recent().first();
    }

    MenuPanel *makePanel()
    {
        MenuPanel::Actions actions;
        actions.close = [this] { ++closes; };
        actions.quit = [this] { ++quits; };
        // Each row is a compact-panel ClipRowWidget showing one clip and sharing the fixture's
        // kit.
        actions.makeRow = [this](const Clip &clip) {
            auto *row = new ClipRowWidget(kit, ClipRow::Style::CompactPanel);
            row->setClip(clip);
            return row;
        };
        return new MenuPanel(context, std::move(actions));
    }

    LibraryModel::Environment environment(bool manualClock)
    {
        // The device id and the secrets are fixed for every fixture, and the client folder is the
        // temporary one.
        return LibraryModel::Environment{
            .settings = &settings,
            .client = ClientEnvironment{secrets, folder.path(), QStringLiteral("panel-device")},
            .clock = manualClock ? static_cast<Clock &>(*modelClock) : SystemClock::shared()};
    }

    QTemporaryDir folder;
    // An INI file inside the temporary folder, so no settings leak between fixtures or from the
    // user's own.
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    // The images path is the same one KitImages receives below.
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openInMemory(folder.filePath(QStringLiteral("images")));
    // Starts at construction time and moves only when a test advances it.
    std::shared_ptr<ManualClock> modelClock =
        std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    LibraryModel model;
    FakeClipboard clipboard;
    CaptureController capture;
    FakeUrlOpener opener;
    URLRouter router{opener};
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names, DisplayCalendar::current(), QStringLiteral("/home/ada")};
    KitImages images{folder.filePath(QStringLiteral("images")),
                     folder.filePath(QStringLiteral("cache")), applications};
    // The kit always runs on the system clock, even when the model runs on modelClock, so
    // advancing modelClock does not move the rows' clock.
    SystemClock &clock = SystemClock::shared();
    KitContext kit{display, clock, images};
    ThemeAppearance appearance{nullptr, QApplication::palette()};
    RecordingQuickPanel quickPanel;
    QStringList opened;
    // Opening a named window only appends its name to opened, so tests can see what the panel
    // asked to open.
    ShellContext context{model,
                         model.lists(),
                         model.syncState(),
                         model.installs(),
                         capture,
                         settings,
                         kit,
                         appearance,
                         opener,
                         router,
                         nullptr,
                         &quickPanel,
                         [this](const QString &name) { opened.append(name); },
                         {}};
    // Counted by the panel's close and quit actions from makePanel().
    int closes = 0;
    int quits = 0;
    // The floor for the next copy's timestamp; copy() always moves it forward.
    QDateTime copiedAt = QDateTime::currentDateTimeUtc();
};
