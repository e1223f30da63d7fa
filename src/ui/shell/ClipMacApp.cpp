/*
 * Runs the whole program. exec() handles help and unknown switches, makes sure one instance serves
 * a library, installs crash handling, builds the application object and then runs the event loop.
 * The constructor's start steps build the store, model, capture, sync, notifications, router,
 * theme, windows, quick panel and tray in a fixed order, each using objects the earlier ones made.
 * Handed-over launches, tray actions, panel actions and window shortcuts all end in openWindow,
 * togglePanel, the router or quit.
 */
#include "ui/shell/ClipMacApp.h"

#include "base/BootSyncClock.h"
#include "base/CrashReporter.h"
#include "base/Log.h"
#include "capture/CaptureController.h"
#include "library/CopySink.h"
#include "library/InfoProperties.h"
#include "library/InstallRequests.h"
#include "library/LibraryLists.h"
#include "library/LibraryModel.h"
#include "library/ServerAddress.h"
#include "library/SyncState.h"
#include "platform/CrashReports.h"
#include "platform/DBusNotifications.h"
#include "platform/DesktopUrlOpener.h"
#include "platform/FrontApplication.h"
#include "platform/LocalInstanceChannel.h"
#include "platform/NetworkUpdateFeed.h"
#include "platform/PortalDesktopPreferences.h"
#include "platform/QtClipboard.h"
#include "platform/StopSignals.h"
#include "platform/TesseractRecognizer.h"
#include "platform/X11FrontWindow.h"
#include "platform/X11KeyGrabber.h"
#include "present/DisplayContext.h"
#include "present/InterfaceWords.h"
#include "present/SourceName.h"
#include "store/LibraryStore.h"
#include "store/SharedStore.h"
#include "sync/SyncEngine.h"
#include "ui/clipkit/ClipRowWidget.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/shell/DesktopApplications.h"
#include "ui/shell/InstallPrompter.h"
#include "ui/shell/MenuPanel.h"
#include "ui/shell/PanelPopup.h"
#include "ui/shell/SceneWindows.h"
#include "ui/shell/SelfTest.h"
#include "ui/shell/SnapshotRunner.h"
#include "ui/shell/TrayIcon.h"
#include "ui/shell/TrayQuickPanel.h"
#include "ui/shell/Updater.h"
#include "ui/shell/UrlRouter.h"
#include "ui/skills/model/SkillUpdateChecker.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// How long the tray may take to appear before the panel shows in a window instead.
constexpr int trayWaitMs = 3000;

// Logging out sends SIGTERM, a closed terminal SIGHUP and Ctrl+C SIGINT. Each ends the event
// loop, so that the copies taken are stored and the library is closed before the exit.
const QList<int> stopSignalNumbers{SIGTERM, SIGINT, SIGHUP};

// Version and commit come from build-time macros, joined by a plus sign; the crash handler is
// given this text.
QByteArray buildText()
{
    return QByteArrayLiteral(QUILLMOOR_VERSION "+" QUILLMOOR_COMMIT);
}

// Where the one-instance channel keeps its runtime files; the temporary folder serves when the
// desktop reports no runtime location.
QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

int ClipMacApp::exec(int argc, char **argv)
{
    // argv[0] is the program path and is skipped; the rest are decoded with the local 8-bit
    // encoding.
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    // Answered before anything needs the display.
    if (LaunchOptions::asksForHelp(arguments)) {
        std::fputs(LaunchOptions::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (const std::optional<QString> unknown = LaunchOptions::unknownSwitch(arguments)) {
        std::fputs(LaunchOptions::unknownSwitchLine(*unknown).toLocal8Bit().constData(), stderr);
        return LaunchOptions::unknownSwitchStatus;
    }
    // Blocked before QApplication or anything else exists, then watched further down by
    // StopSignals with the same list.
    StopSignals::block(stopSignalNumbers);
    // An explicit platform choice is kept; otherwise xcb is asked for, which the X11-only parts of
    // capture and the key grabber check for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // Closing every window leaves the tray program running.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(u"Quillmoor"_s);
    QApplication::setApplicationName(u"Quillmoor"_s);
    QApplication::setApplicationVersion(QStringLiteral(QUILLMOOR_VERSION));
    QGuiApplication::setDesktopFileName(u"quillmoor"_s);
    // Built after the organization and application names, which a default QSettings reads to find
    // its storage.
    QSettings settings;
    // mid(1) drops the program name.
    const LaunchOptions options = LaunchOptions::from(QApplication::arguments().mid(1), settings);

    // Keyed on the shared library folder, so one running copy serves each library.
    LocalInstanceChannel channel(SharedStore::directory(), runtimeFolder());
    switch (channel.claim()) {
    // Another copy already runs: an interactive launch passes its arguments there and exits 0 on
    // success or 1 on failure, while an unattended run refuses outright.
    case InstanceChannel::Role::Other:
        if (options.unattended()) {
            qCCritical(Log::ui, "another instance holds this library");
            return 1;
        }
        return channel.handOver(arguments) ? 0 : 1;
    case InstanceChannel::Role::Unavailable:
        qCWarning(Log::ui, "running without the one-instance check");
        break;
    case InstanceChannel::Role::First:
        break;
    }

    // Installed before the application object is built, so all of start-up runs under the handler;
    // failing to make the folder only logs.
    const CrashReports reports(SharedStore::directory());
    if (!reports.installHandler(buildText()))
        qCWarning(Log::ui, "crash reports folder %s cannot be made",
                  qPrintable(reports.directory()));
    installInterfaceWords(application);

    // Lives in this stack frame until the event loop returns, so everything it owns is torn down
    // before exec() returns.
    ClipMacApp app(application, settings, options, channel, reports);
    // Exit rather than quit, which would let a window refuse: the session is ending.
    const StopSignals stopSignals(stopSignalNumbers, [](int signal) {
        qCInfo(Log::ui, "quitting on signal %d", signal);
        QCoreApplication::exit(0);
    });
    if (!stopSignals.isWatching())
        qCWarning(Log::ui, "stop signals cannot be watched; they end the program at once");
    return QApplication::exec();
}

ClipMacApp::ClipMacApp(QApplication &application, QSettings &settings, LaunchOptions options,
                       InstanceChannel &channel, const CrashReports &reports)
    : m_application(application)
    , m_settings(settings)
    , m_options(std::move(options))
    , m_channel(channel)
    , m_reports(reports)
{
    // Order matters throughout: the model needs the store, capture needs the model's copy sink,
    // and the router's install handler reaches the prompter made before it.
    m_store = SharedStore::open();
    LibraryModel::Environment environment;
    environment.settings = &m_settings;
    environment.client = ClientEnvironment::forThisUser();
    environment.recognizer = std::make_shared<TesseractRecognizer>();
    m_model = std::make_unique<LibraryModel>(*m_store, ServerAddress::configured(),
                                             std::move(environment));
    startCapture();
    startSync();
    m_opener = std::make_unique<DesktopUrlOpener>();
    startPrompter();
    m_router = std::make_unique<URLRouter>(*m_opener);
    // Install addresses go to the prompter, which resolves the matching pending request.
    m_router->setInstallHandler(
        [this](const QUrl &url, LibraryModel &model) { m_prompter->open(url, model.installs()); });
    m_router->start(m_model.get());
    // A clicked notification's address takes the same route as any other, ending in the install
    // handler above.
    connect(m_prompter.get(), &InstallPrompter::clicked, m_router.get(), &URLRouter::route);
    startSkillUpdates();
    m_updateFeed = std::make_unique<NetworkUpdateFeed>();
    m_updates = std::make_unique<Updater>(
        Updater::configuredFeed(InfoProperties::read(QApplication::applicationDirPath())),
        *m_updateFeed, QApplication::applicationVersion());
    startKit();
    startShell();
    startTray();
    // Last of the start steps, since snapshots and the self test use the quick panel and context
    // made by startShell.
    startUnattended();
    connect(&m_channel, &InstanceChannel::received, this, &ClipMacApp::received);
    // Addresses from this launch's command line are routed only once everything they can open
    // exists.
    for (const QString &url : std::as_const(m_options.urls))
        m_router->route(url);
}

ClipMacApp::~ClipMacApp() = default;

void ClipMacApp::startCapture()
{
    m_applications = std::make_unique<DesktopApplications>();
    if (const std::optional<X11Connection> x11 = X11Connection::ofApplication())
        m_frontWindow = std::make_unique<X11FrontWindow>(*x11);
    else
        qCWarning(Log::ui, "not on X11: copies carry no source application");
    m_clipboard = std::make_unique<QtClipboard>();
    // Without an X11 front window every copy gets no source; otherwise the front window's
    // application is looked up through the desktop scan, whose first use waits for it to finish.
    PasteboardWatcher::FrontmostApp front = [this]() -> std::optional<QString> {
        if (!m_frontWindow)
            return std::nullopt;
        return FrontApplication(*m_frontWindow, m_applications->resolver()).identifier();
    };
    m_capture = std::make_unique<CaptureController>(*m_clipboard, m_settings, std::move(front),
                                                    QApplication::arguments().mid(1));
    // The sink is captured by reference; m_model is declared before m_capture, so it is destroyed
    // after it and the reference stays valid while capture exists.
    m_capture->start(*m_store,
                     [&sink = m_model->copySink()](const CopyEvent &event) { sink.take(event); });
}

void ClipMacApp::startSync()
{
    m_model->startSync();
    SyncEngine *engine = m_model->sync();
    // Without a sync engine there is no crash-report delivery and no watching of install requests.
    if (!engine)
        return;
    // An upload needs a session, which the first sync pass makes: reports handed over
    // before it would be dropped unsent.
    connect(&m_model->syncState(), &SyncState::accountChanged, this,
            &ClipMacApp::deliverCrashReports);
    engine->watchInstallRequests();
}

void ClipMacApp::deliverCrashReports()
{
    // Runs on every account change until an account exists; only then does it disconnect itself,
    // so the reports are subscribed to once.
    if (!m_model->account())
        return;
    disconnect(&m_model->syncState(), &SyncState::accountChanged, this,
               &ClipMacApp::deliverCrashReports);
    // Pending reports are passed on to the shared crash reporter.
    m_reports.subscribe(
        [](const QList<QByteArray> &pending) { CrashReporter::shared().didReceive(pending); });
}

void ClipMacApp::startSkillUpdates()
{
    SkillEnvironment environment = SkillEnvironment::standard(m_settings);
    // The standard environment's clock is replaced by this one, owned here.
    m_skillClock = std::make_unique<BootSyncClock>();
    environment.clock = m_skillClock.get();
    m_skillUpdates = std::make_unique<SkillUpdateChecker>(std::move(environment));
    connect(m_skillUpdates.get(), &SkillUpdateChecker::checked, this, [this] {
        // Logs, after each check, how many skills the model lists with updates.
        qCInfo(Log::skills, "skill update check: %lld with updates",
               qlonglong(m_model->skillUpdates().size()));
    });
    m_skillUpdates->start(*m_model);
}

void ClipMacApp::startPrompter()
{
    // A notice's fallback is a tray balloon; before startTray has made the tray, such fallbacks
    // show nothing.
    m_notifications = std::make_unique<DBusNotifications>(
        QDBusConnection::sessionBus(), [this](const Notice &notice) {
            if (m_tray)
                m_tray->showMessage(notice.title, notice.body);
        });
    m_prompter = std::make_unique<InstallPrompter>(*m_notifications);
    // Opening an install from a notice shows the library window.
    connect(m_prompter.get(), &InstallPrompter::installOpened, this,
            [this] { openWindow(u"library"_s); });
    // Requests already pending are announced right away.
    m_prompter->start(m_model->installs());
}

void ClipMacApp::startKit()
{
    m_desktop = std::make_unique<PortalDesktopPreferences>(QDBusConnection::sessionBus());
    m_appearance = std::make_unique<ThemeAppearance>(m_desktop.get(), QApplication::palette());
    // The dark switch overrides whatever the desktop preferences report.
    if (m_options.dark)
        m_appearance->setOverride(Appearance::Dark);
    m_sourceNames = std::make_unique<SourceName>(m_applications.get());
    m_held = std::make_unique<HeldLibrary>();
    const SyncState &sync = m_model->syncState();
    // The library counts as held whenever sync reports any hold other than None; calling it once
    // sets the starting value.
    const auto followHold = [this, &sync] { m_held->setHeld(sync.hold() != SyncHold::None); };
    followHold();
    // Before any screen's own following of the hold, so that they read it changed.
    connect(&sync, &SyncState::holdChanged, m_held.get(), followHold);
    m_display = std::make_unique<DisplayContext>(
        DisplayContext{*m_sourceNames, DisplayCalendar::current(), QDir::homePath(), m_held.get()});
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Local images come from the store's folder; remote pictures are cached under "pictures" in
    // the cache location.
    m_images = std::make_unique<KitImages>(m_store->imagesDirectory(), cache + u"/pictures"_s,
                                           *m_applications);
    // When the model erases pictures, the remote image cache is emptied too.
    connect(m_model.get(), &LibraryModel::picturesErased, this,
            [this] { m_images->remote().clear(); });
    m_kit = std::make_unique<KitContext>(KitContext{*m_display, SystemClock::shared(), *m_images});
}

void ClipMacApp::startShell()
{
    // The key grabber exists only on X11; elsewhere the context and quick panel get a null
    // grabber.
    if (X11Connection::ofApplication())
        m_keyGrabber = std::make_unique<X11KeyGrabber>();
    // The nullptr slot is filled with the quick panel further down; the reader callback uses
    // m_windows, which is made before any window exists to call it.
    m_context = std::make_unique<ShellContext>(
        ShellContext{*m_model, m_model->lists(), m_model->syncState(), m_model->installs(),
                     *m_capture, m_settings, *m_kit, *m_appearance, *m_opener, *m_router,
                     m_keyGrabber.get(), nullptr, [this](const QString &name) { openWindow(name); },
                     [this](const QUuid &clip) { m_windows->openReader(clip); }});
    m_context->clipboard = m_clipboard.get();
    if (m_updates->enabled())
        m_context->checkForUpdates = [this] { checkForUpdates(); };
    // The registry must be filled before SceneWindows and the quick-panel lookup read it.
    registerScreens(m_registry);
    m_windows = std::make_unique<SceneWindows>(
        m_registry, *m_context, [this](QWidget *window) { return makeWindowShortcuts(window); });
    // The panel widget is built by makePanel only when PanelPopup asks for one.
    m_panel = std::make_unique<PanelPopup>([this] { return makePanel(); }, SystemClock::shared());
    // A registry-supplied quick panel wins; when there is none, or it yields null, a tray-based
    // one is used whose trigger toggles the panel with an empty anchor.
    if (m_registry.quickPanel())
        m_quickPanel = m_registry.quickPanel()(*m_context);
    if (!m_quickPanel) {
        m_quickPanel = std::make_unique<TrayQuickPanel>(m_settings, m_keyGrabber.get(),
                                                        [this] { togglePanel(QRect()); });
    }
    m_context->quickPanel = m_quickPanel.get();
    // install() runs after the context already points at the quick panel.
    m_quickPanel->install();
    if (m_options.showWelcome)
        openWindow(u"welcome"_s);
    if (m_options.showLibrary)
        openWindow(u"library"_s);
}

void ClipMacApp::startTray()
{
    // Tray actions in order: toggle the panel at the given anchor, show the quick panel with an
    // empty string, open the library, quit.
    m_tray = std::make_unique<TrayIcon>(
        TrayIcon::Actions{[this](const QRect &anchor) { togglePanel(anchor); },
                          [this] { m_quickPanel->show(QString()); },
                          [this] { openWindow(u"library"_s); }, [this] { quit(); }});
    // Set once now, then kept in step by pausedChanged.
    m_tray->setPaused(m_capture->isPaused());
    // The balloon stands in for a notification: its click opens what it announced.
    connect(m_tray.get(), &TrayIcon::messageClicked, m_notifications.get(),
            &DBusNotifications::fallbackClicked);
    connect(m_capture.get(), &CaptureController::pausedChanged, m_tray.get(), &TrayIcon::setPaused);
    // Unattended runs never fall back to a panel window.
    if (m_options.unattended())
        return;
    // After 3 s with no tray shown, the panel opens as an ordinary window so it can still be
    // reached.
    QTimer::singleShot(trayWaitMs, this, [this] {
        if (!m_tray->isShown()) {
            qCInfo(Log::ui, "no tray: the panel shows in a window");
            m_panel->showWindow();
        }
    });
}

void ClipMacApp::startUnattended()
{
    // Queued: a run may end before the event loop has started.
    const auto exit = [](int status) {
        QMetaObject::invokeMethod(
            qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    };
    if (m_options.snapshotFolder) {
        SnapshotRunner::Gallery gallery;
        // Each gallery entry wraps its builder so it is called with the shared context when the
        // runner asks.
        for (const auto &[name, make] : m_registry.gallery())
            gallery.append({name, [this, build = make] { return build(*m_context); }});
        // The snapshot folder is resolved against the current directory.
        m_snapshots = std::make_unique<SnapshotRunner>(
            QDir::current().absoluteFilePath(*m_options.snapshotFolder), m_settings, *m_quickPanel,
            [this] { return makePanel(); }, std::move(gallery), SystemClock::shared(), exit);
        m_snapshots->run();
    }
    // Always built; it runs only when the self-test option asks for it.
    m_selfTest = std::make_unique<SelfTest>(*m_store, *m_quickPanel, SystemClock::shared(), exit);
    m_selfTest->runIfRequested(m_options.selfTest);
}

QWidget *ClipMacApp::makePanel()
{
    // Called by PanelPopup for each new panel; each clip row is a compact ClipRowWidget set to its
    // clip.
    MenuPanel::Actions actions;
    actions.close = [this] { m_panel->close(); };
    actions.openSettings = [this] { openSettings(); };
    actions.openSkills = [this] { openWindow(u"skills"_s); };
    actions.quit = [this] { quit(); };
    if (m_updates->enabled())
        actions.checkForUpdates = [this] { checkForUpdates(); };
    actions.makeRow = [this](const Clip &clip) {
        auto *row = new ClipRowWidget(*m_kit, ClipRow::Style::CompactPanel);
        row->setClip(clip);
        return row;
    };
    return new MenuPanel(*m_context, std::move(actions));
}

// The desktop has no application menu bar: what it held lives in the tray panel's menu, and
// its keys work in every window. Quitting is named in that menu only.
QList<QAction *> ClipMacApp::makeWindowShortcuts(QWidget *window)
{
    // Parented to the window, so the actions are deleted with it.
    auto *skills = new QAction(tr("Skills…"), window);
    skills->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    connect(skills, &QAction::triggered, this, [this] { openWindow(u"skills"_s); });
    auto *settings = new QAction(tr("Settings…"), window);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, this, [this] { openSettings(); });
    return {skills, settings};
}

// A later launch asks for what its switches and addresses name; asking for nothing, it asks
// to see the program.
void ClipMacApp::received(const QStringList &arguments)
{
    const LaunchOptions asked = LaunchOptions::handedOver(arguments);
    // With nothing asked, the panel shows as a popup at an empty anchor when the tray is shown,
    // and as a window otherwise.
    if (!asked.asksForSomething()) {
        if (m_tray->isShown())
            m_panel->showPopup(QRect());
        else
            m_panel->showWindow();
        return;
    }
    if (asked.showWelcome)
        openWindow(u"welcome"_s);
    if (asked.showLibrary)
        openWindow(u"library"_s);
    // Each handed-over address is routed just as a launch address is.
    for (const QString &url : asked.urls)
        m_router->route(url);
}

void ClipMacApp::openWindow(const QString &name)
{
    m_panel->closePopup();
    m_windows->open(name);
}

void ClipMacApp::openSettings()
{
    openWindow(u"settings"_s);
}

void ClipMacApp::togglePanel(const QRect &anchor)
{
    m_panel->toggle(anchor);
}

void ClipMacApp::quit()
{
    QApplication::quit();
}

void ClipMacApp::checkForUpdates()
{
    // The result arrives in a callback; each one builds its own message box, deleted when closed.
    m_updates->check([this](const Updater::Result &result) {
        auto *box = new QMessageBox(QMessageBox::Information, tr("Check for Updates"),
                                    Updater::message(result, QApplication::applicationVersion()),
                                    QMessageBox::Close);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Only a newer version adds Open Page, whose click opens the page address copied from the
        // result into the lambda.
        if (result.outcome == Updater::Result::Outcome::Newer) {
            QPushButton *page = box->addButton(tr("Open Page"), QMessageBox::AcceptRole);
            connect(page, &QPushButton::clicked, this,
                    [this, address = result.page] { m_opener->openLink(address); });
        }
        box->show();
    });
}

#include "moc_ClipMacApp.cpp"
