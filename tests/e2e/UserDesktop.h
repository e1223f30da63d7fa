#pragma once

#include "clips/Clip.h"
#include "e2e/Quillmoor.h"
#include "e2e/ShownWindow.h"
#include "platform/X11Connection.h"
#include "server/ServerProcess.h"
#include "ui/kit/PrivateBus.h"
#include "x11/HelperProcess.h"
#include "x11/ProgramPopup.h"
#include "x11/WindowManager.h"
#include "x11/XTestKeyboard.h"

class LibraryStore;

#include <QPoint>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The title of the program's quick panel.
inline const QString quickPanelTitle = QStringLiteral("Quick Paste");

// The desktop a Linux user has, on the test process's display: a window manager, a tray
// that docks icons, a session bus, a browser and the loopback server, whose development
// provider stands in for Google and which reads pages the test serves on loopback addresses
// as it reads pages of the web. The program runs in a home of its own that points at all of
// them, and the test's hands are XTest keys and clicks.
class UserDesktop
{
public:
    // Where no tray runs, the program shows its panel in a window.
    enum class Tray { Docking, None };
    explicit UserDesktop(Tray tray = Tray::Docking);
    UserDesktop(const UserDesktop &) = delete;
    UserDesktop &operator=(const UserDesktop &) = delete;

    // Empty when everything runs; else what did not start.
    const QString &fault() const { return m_fault; }

    // The user signed in to the address on an earlier day: the program finds the session
    // where it keeps it without a secret store.
    bool signInBeforeStart(const QString &address);
    // Waits for the program to send the user to a page in the browser: the page.
    std::optional<QUrl> waitForBrowsedPage();
    // The user finishes in the browser, the development provider signing them in as the
    // login given: the page sends the browser back to the program's address, which the
    // desktop hands to a second launch of the program. False when that launch fails.
    bool comeBackFromBrowser(const QUrl &page, const QString &login);
    // Starts the program. Unless asked for, the welcome is taken as seen and capture as
    // introduced, as on every day after the first.
    enum class FirstRun { No, Yes };
    std::unique_ptr<RunningQuillmoor> start(const QStringList &arguments = {},
                                            FirstRun firstRun = FirstRun::No);
    // Waits until the program's icon is docked in the tray and serves its clicks: where
    // to click it.
    std::optional<QPoint> trayIcon(RunningQuillmoor &app);

    // Waits for a window with the title to show and settle in its place: as it settled.
    std::optional<ShownWindow> waitForWindow(const QString &title, int timeoutMs = 20'000);
    // Waits until the window is framed by the manager and stops moving: its frame and its own
    // area then; none when it is gone or never settles.
    std::optional<ShownWindow> settled(const ShownWindow &window, int timeoutMs = 20'000) const;
    // Waits until the quick panel has listed its rows and chosen one, which Return pastes:
    // the ring round the chosen row shows in the list, the panel's left half.
    bool waitForChosenRow(const ShownWindow &quickPanel) const;
    // Clicks the card at the point of the window once it is drawn there, where `empty`, a
    // picture of the window from before it came, showed none; true once the card is chosen:
    // the ring round it shows left of the window's middle, where the grid stands.
    bool chooseCard(const ShownWindow &window, QPoint inWindow, const QImage &empty);
    // Waits until the window holding the focus has the title and keys reach it.
    bool waitForFocus(const QString &title, int timeoutMs = 20'000);
    // Waits until the window with the title has the focus and the manager calls it active:
    // the program takes the active window for the one the user works in, and the manager
    // names it a moment after it hands it the keys.
    bool waitUntilWorkingIn(const QString &title);
    void click(QPoint onScreen);
    void pointAt(QPoint onScreen);
    void scrollDown(QPoint onScreen, int notches);
    // Panels along the top and the foot of the screen keep these heights for themselves, as
    // a desktop's bars do: windows have the rest, the free area. The window manager lets each
    // keep at most half the screen. False when it does not heed them.
    bool keepForPanels(int top, int bottom);
    // The part of the screen windows may take (_NET_WORKAREA).
    QRect freeArea() const;
    // Types the text, Shift held where the keyboard needs it; "\n" is Return.
    void type(const QString &text);
    // Presses the keys together, as a shortcut: {XK_Control_L, XK_w}.
    void press(const QList<quint32> &keysyms) { m_keyboard.tap(keysyms); }
    // Presses them once the window titled so has the focus, so that keys meant for it never
    // go to a window that took the focus since the test last looked.
    bool pressIn(const QString &title, const QList<quint32> &keysyms);
    // Puts a text clip in the program's library file, as a copy on an earlier day did; false
    // when the file cannot be made.
    bool addToLibrary(const QString &text);
    // The text of every clip in the program's library file, newest first.
    QStringList libraryTexts();
    // One clip of the program's library file; none while the file or the clip is missing.
    std::optional<Clip> libraryClip(const QUuid &id);
    // The newest clip of the library file with the text, if there is one.
    std::optional<Clip> libraryClipOf(const QString &text);
    // Keeps a picture of the window under build/pictures/e2e/ for people to look at.
    void keepPictureOf(const ShownWindow &window, const QString &name) const;
    // The same for a pop-up, which has no frame: the area it covers on the screen.
    void keepPictureOf(const QRect &popup, const QString &name) const;

    const X11Connection &x11() const { return m_x11; }
    QuillmoorHome &home() { return m_home; }
    ServerProcess &server() { return m_server; }
    const PrivateBus &bus() const { return m_bus; }

private:
    // The accent's ring, round a chosen row or card, shows in the window's left half.
    bool ringsInLeftHalf(const ShownWindow &window) const;
    std::unique_ptr<LibraryStore> openLibrary() const;
    // Empty once the picture of the area is kept; else why it could not be.
    QString keepSettledPicture(const QRect &area, const QRect &inside, const QString &name) const;

    X11Connection m_x11;
    WindowManager m_windowManager;
    PrivateBus m_bus{PrivateBus::Services::OwnOnly};
    ServerProcess m_server{
        {QStringLiteral("--dev-provider"), QStringLiteral("--fetch-allow-loopback")}};
    std::unique_ptr<HelperProcess> m_tray;
    QuillmoorHome m_home;
    XTestKeyboard m_keyboard;
    QString m_fault;
};
