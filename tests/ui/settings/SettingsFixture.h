/*
 * Builds a test world in which a capture controller, a library model and an INI settings file all
 * live in one temporary folder, with the clipboard, clock, login item, save dialog, running
 * applications and application chooser faked. The General and Privacy tabs take their services
 * from generalServices and privacyServices. Each call hands ownership of a new fake to the
 * services and keeps a raw pointer to it in loginItem or chooser, so those pointers only hold
 * while the services, or the view they were moved into, keep that fake. Hot-key registration is
 * logged in registered and refused for combinations listed in taken.
 */
#pragma once

#include "capture/CaptureController.h"
#include "fakes/FakeApplicationChooser.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeLoginItem.h"
#include "fakes/FakeRunningApplications.h"
#include "fakes/FakeSaveDialog.h"
#include "fakes/ManualClock.h"
#include "library/LibraryModel.h"
#include "store/LibraryStore.h"
#include "ui/settings/ExcludedAppsView.h"
#include "ui/settings/GeneralSettingsView.h"

#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <X11/keysym.h>

// The unshifted key symbol of the letters and a few named keys of a US keyboard; the
// offscreen platform sends no X key codes.
inline std::optional<quint32> letterKeysym(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key == Qt::Key_Space)
        return XK_space;
    return std::nullopt;
}

// A library and capture of their own, with the desktop's parts faked.
class SettingsFixture
{
public:
    // Members are built in declaration order, so clipboard, settings and clock already exist when
    // capture is given them; its lambda always returns an empty optional and its argument list is
    // --selftest.
    SettingsFixture()
        : capture(
              clipboard, settings, [] { return std::optional<QString>(); },
              {QStringLiteral("--selftest")}, clock)
    {}

    GeneralSettingsView::Services generalServices(std::function<void()> checkForUpdates = {})
    {
        auto item = std::make_unique<FakeLoginItem>();
        loginItem = item.get();
        return GeneralSettingsView::Services{
            .capture = capture,
            .settings = settings,
            .loginItem = std::move(item),
            .registerHotKey =
                [this](const HotKeyCombo &combo) {
                    // Every attempt is appended, refused or not, so a test can count them; an
                    // attempt fails only when the combination was put in taken beforehand.
                    registered.append(combo);
                    return !taken.contains(combo);
                },
            .keys = KeyPressReader(letterKeysym),
            .trusted = [this] { return trusted; },
            .clock = clock,
            .checkForUpdates = std::move(checkForUpdates),
        };
    }

    ExcludedAppsView::Services privacyServices(const QString &applications)
    {
        auto picker = std::make_unique<FakeApplicationChooser>();
        chooser = picker.get();
        return ExcludedAppsView::Services{
            .capture = capture,
            .lookup =
                [this, applications] {
                    // The lambda keeps its own copy of the folder path and scans it again on every
                    // call, so desktop entries written after the view exists are still found.
                    return AppLookup(DesktopEntries::scan({applications}), running,
                                     QStringLiteral("quillmoor"));
                },
            .chooser = std::move(picker),
            .applicationDirs = {applications},
            .icon = {},
        };
    }

    // Declared first because settings and store put their files inside it; members are destroyed
    // in reverse order, so the folder goes last.
    QTemporaryDir folder;
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openInMemory(folder.filePath(QStringLiteral("images")));
    ManualClock clock;
    // Needs store and settings, which are declared above it and so are built first.
    LibraryModel model{*store, std::nullopt, {.settings = &settings}};
    FakeClipboard clipboard;
    CaptureController capture;
    FakeSaveDialog saveDialog;
    FakeRunningApplications running;
    FakeApplicationChooser *chooser = nullptr;
    FakeLoginItem *loginItem = nullptr;
    QList<HotKeyCombo> registered;
    QList<HotKeyCombo> taken;
    bool trusted = false;
};
