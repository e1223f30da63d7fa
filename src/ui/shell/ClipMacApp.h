#pragma once

#include "ui/shell/LaunchOptions.h"
#include "ui/shell/ShellContext.h"
#include "ui/shell/ShellRegistry.h"

#include <QObject>

#include <memory>
#include <optional>

class BootSyncClock;
class CaptureController;
class CrashReports;
class DBusNotifications;
class InstallPrompter;
class NetworkUpdateFeed;
class Updater;
class DesktopApplications;
class DesktopUrlOpener;
class InstanceChannel;
class KitImages;
class LibraryModel;
class LibraryStore;
class PanelPopup;
class PortalDesktopPreferences;
class QApplication;
class QAction;
class QSettings;
class QtClipboard;
class SceneWindows;
class SelfTest;
class SkillUpdateChecker;
class SnapshotRunner;
class SourceName;
class ThemeAppearance;
class TrayIcon;
class URLRouter;
class X11FrontWindow;
class X11KeyGrabber;
struct DisplayContext;
class HeldLibrary;
struct KitContext;

// The application: creates the long-lived objects in their fixed order, hosts the tray
// and the windows, and routes the addresses it is given. exec() is the whole program.
class ClipMacApp : public QObject
{
    Q_OBJECT

public:
    // Runs the program: one copy per user and library, then start-up and the event loop.
    static int exec(int argc, char **argv);

    ClipMacApp(QApplication &application, QSettings &settings, LaunchOptions options,
               InstanceChannel &channel, const CrashReports &reports);
    ~ClipMacApp() override;

    LibraryModel &model() const { return *m_model; }
    CaptureController &capture() const { return *m_capture; }
    ShellContext &context() const { return *m_context; }
    URLRouter &router() const { return *m_router; }

    // Brings the application to the front with its panel, or routes handed-over addresses.
    void received(const QStringList &arguments);
    void openWindow(const QString &name);
    void openSettings();
    void togglePanel(const QRect &anchor);
    void quit();
    void checkForUpdates();

private:
    void startCapture();
    void startSync();
    void deliverCrashReports();
    void startPrompter();
    void startSkillUpdates();
    void startKit();
    void startShell();
    void startTray();
    void startUnattended();
    QList<QAction *> makeWindowShortcuts(QWidget *window);
    QWidget *makePanel();

    QApplication &m_application;
    QSettings &m_settings;
    LaunchOptions m_options;
    InstanceChannel &m_channel;
    const CrashReports &m_reports;

    std::unique_ptr<LibraryStore> m_store;
    std::unique_ptr<DesktopApplications> m_applications;
    std::unique_ptr<X11FrontWindow> m_frontWindow;
    std::unique_ptr<QtClipboard> m_clipboard;
    std::unique_ptr<LibraryModel> m_model;
    std::unique_ptr<CaptureController> m_capture;
    std::unique_ptr<DesktopUrlOpener> m_opener;
    std::unique_ptr<URLRouter> m_router;
    // The skill check's waits, which count the time the computer sleeps; it goes right
    // after the check.
    std::unique_ptr<BootSyncClock> m_skillClock;
    std::unique_ptr<SkillUpdateChecker> m_skillUpdates;
    std::unique_ptr<DBusNotifications> m_notifications;
    std::unique_ptr<InstallPrompter> m_prompter;
    std::unique_ptr<NetworkUpdateFeed> m_updateFeed;
    std::unique_ptr<Updater> m_updates;
    std::unique_ptr<PortalDesktopPreferences> m_desktop;
    std::unique_ptr<ThemeAppearance> m_appearance;
    std::unique_ptr<SourceName> m_sourceNames;
    std::unique_ptr<HeldLibrary> m_held;
    std::unique_ptr<DisplayContext> m_display;
    std::unique_ptr<KitImages> m_images;
    std::unique_ptr<KitContext> m_kit;
    std::unique_ptr<X11KeyGrabber> m_keyGrabber;
    std::unique_ptr<ShellContext> m_context;
    ShellRegistry m_registry;
    std::unique_ptr<SceneWindows> m_windows;
    std::unique_ptr<QuickPanelHost> m_quickPanel;
    std::unique_ptr<PanelPopup> m_panel;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<SnapshotRunner> m_snapshots;
    std::unique_ptr<SelfTest> m_selfTest;
};
