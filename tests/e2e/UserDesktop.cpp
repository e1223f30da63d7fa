/*
 * Sets up a whole desktop for end-to-end tests and acts on it as a user would. The constructor
 * starts the window manager, session bus and server, and optionally a tray host; it writes a
 * browser script that only notes each page it is sent to, and installs the program; the first
 * failure is kept in the fault. Later calls poll through eventually: windows are found by title
 * and waited on until their frame and place stop changing, focus counts only once the keyboard is
 * free, and pictures are kept once two looks agree. Input goes through XTest and the keyboard, and
 * the library is read and written through LibraryStore on the home's database file.
 */
#include "e2e/UserDesktop.h"

#include "api/FakeSecrets.h"
#include "clips/ContentHash.h"
#include "common/DrawnPicture.h"
#include "common/Eventually.h"
#include "e2e/ServerAccount.h"
#include "store/LibraryStore.h"
#include "store/SharedStore.h"
#include "x11/ScreenState.h"
#include "x11/XTestPointer.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

X11Connection applicationConnection()
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    // With no application connection, one over a null handle is made, which the constructor
    // reports as the window manager not starting.
    return x11 ? *x11 : X11Connection(nullptr);
}

// While a program holds the keyboard, keys go to it, whatever has the focus: for a moment
// after a window of the program shows, one does. Asked by taking the keyboard and letting
// it go at once.
bool keyboardIsFree(const X11Connection &x11)
{
    // Grabs the keyboard on the root window; the reply's status tells whether another program
    // holds it.
    std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> grab(
        xcb_grab_keyboard_reply(x11.raw(),
                                xcb_grab_keyboard(x11.raw(), 0, x11.root(), XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    // The keys come through another connection: the server must have let the keyboard go
    // before they arrive, or they come to this one. A reply comes only after the ungrab is done.
    xcb_ungrab_keyboard(x11.raw(), XCB_CURRENT_TIME);
    // Any request with a reply makes a round trip, so when this returns the server has handled the
    // ungrab sent before it.
    std::free(xcb_get_input_focus_reply(x11.raw(), xcb_get_input_focus(x11.raw()), nullptr));
    return grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
}

} // namespace

UserDesktop::UserDesktop(Tray tray)
    : m_x11(applicationConnection())
{
    // The checks run in this order and stop at the first failure, so the fault names only the
    // first thing that did not start.
    if (!m_x11.raw() || !m_windowManager.start())
        m_fault = QStringLiteral("the window manager did not start");
    else if (!m_bus.isRunning())
        m_fault = QStringLiteral("the session bus did not start");
    else if (!m_server.isRunning())
        m_fault = QStringLiteral("the server did not start: ") + m_server.errors();
    // Nothing past here runs after a failed start; a tray that fails below sets the fault but the
    // rest still runs.
    if (!m_fault.isEmpty())
        return;
    if (tray == Tray::Docking) {
        m_tray =
            std::make_unique<HelperProcess>(QStringLiteral(QUILLMOOR_TRAY_HOST), QStringList());
        // An empty line means the tray host never printed "ready".
        if (m_tray->waitForLine(QStringLiteral("ready")).isEmpty())
            m_fault = QStringLiteral("the tray did not start");
    }
    m_home.useBus(m_bus.address());
    // The browser only notes the pages it is sent to; the test plays the user in it.
    const QString browser = m_home.path(QStringLiteral("browser"));
    QFile script(browser);
    if (script.open(QIODevice::WriteOnly))
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.pages\"\n");
    script.close();
    // Made executable by its owner so the program can run it as the browser.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_home.setEnvironment(QStringLiteral("BROWSER"), browser);
    // The installed properties carry the server's base URL as a small JSON object under the key
    // shown.
    m_home.installWithProperties(R"({"VodeRUZEzud":")" + m_server.baseUrl().toString().toUtf8() +
                                 R"("})");
}

bool UserDesktop::signInBeforeStart(const QString &address)
{
    auto noSecretStore = std::make_shared<FakeSecrets>();
    // Writes to the fake secret store are refused, so the session sign-in keeps is the one without
    // a secret store.
    noSecretStore->refuseWrites = true;
    return signInByEmail(m_server,
                         {noSecretStore, m_home.path(QStringLiteral("home/.local/share/Clip")),
                          QStringLiteral("earlier")},
                         address);
}

std::optional<QUrl> UserDesktop::waitForBrowsedPage()
{
    QFile pages(m_home.path(QStringLiteral("browser.pages")));
    QByteArray line;
    // The file is opened once it exists and read on each look; a part of a line is kept and added
    // to until its newline arrives.
    eventually([&] {
        if (pages.isOpen() || pages.open(QIODevice::ReadOnly))
            line += pages.readLine();
        return line.endsWith('\n');
    });
    // No complete line before the wait ended: no page was browsed.
    if (!line.endsWith('\n'))
        return std::nullopt;
    return QUrl(QString::fromUtf8(line.trimmed()));
}

bool UserDesktop::comeBackFromBrowser(const QUrl &page, const QString &login)
{
    QUrl withLogin = page;
    // setQuery replaces any query the page had: ".../authorize?state=x" becomes
    // ".../authorize?login=ann".
    withLogin.setQuery(QStringLiteral("login=") + login);
    QNetworkRequest request(withLogin);
    // Redirects are not followed, so the Location header that sends the user back can be read
    // here.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    if (!eventually([&] { return reply->isFinished(); }))
        return false;
    const QString back = QString::fromUtf8(reply->rawHeader("Location"));
    // The address the server sends back is handed to the program as its argument; success needs a
    // non-empty address and an exit code of zero.
    return !back.isEmpty() && m_home.run({back}) == 0;
}

std::unique_ptr<RunningQuillmoor> UserDesktop::start(const QStringList &arguments,
                                                     FirstRun firstRun)
{
    // Only a run that is not the first marks the onboarding and capture introduction as seen; a
    // first run leaves the settings as they are.
    if (firstRun == FirstRun::No) {
        QSettings settings(m_home.path(QStringLiteral("home/.config/Quillmoor/Quillmoor.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("onboardingDone"), true);
        settings.setValue(QStringLiteral("captureIntroSeen"), true);
    }
    return m_home.start(arguments);
}

std::optional<QPoint> UserDesktop::trayIcon(RunningQuillmoor &app)
{
    if (!m_tray)
        return std::nullopt;
    // Waits up to 20 000 ms for the tray's "docked" line, then for the icon to be viewable and the
    // program to serve it; any failure gives no point.
    const QStringList docked = m_tray->waitForLine(QStringLiteral("docked"), 20'000).split(u' ');
    if (docked.size() != 3 ||
        !eventually([&] { return ScreenState::isViewable(m_x11, docked[0].toUInt()); }) ||
        !m_home.waitUntilServing(app))
        return std::nullopt;
    // 12 px into the icon from its corner, as the tray tests click.
    return QPoint(docked[1].toInt() + 12, docked[2].toInt() + 12);
}

std::optional<ShownWindow> UserDesktop::waitForWindow(const QString &title, int timeoutMs)
{
    std::optional<ShownWindow> shown;
    eventually(
        [&] {
            shown = ShownWindow::titled(m_x11, title);
            return shown.has_value();
        },
        timeoutMs);
    // A window found by title is returned only once settled; one that vanishes or keeps moving
    // gives none.
    return shown ? settled(*shown, timeoutMs) : std::nullopt;
}

std::optional<ShownWindow> UserDesktop::settled(const ShownWindow &window, int timeoutMs) const
{
    // The manager frames a window after it maps, and the program may move it again once it
    // learns the frame's size; three looks in a row agree once both are done. Once found,
    // the answer stands: eventually asks once more after the condition held.
    std::optional<ShownWindow> now;
    // Counts agreeing looks in a row: two agreements mean three looks.
    int sameLooks = 0;
    bool done = false;
    const bool still = eventually(
        [&] {
            if (done)
                return true;
            const std::optional<ShownWindow> before = std::exchange(now, window.now(m_x11));
            // The window is gone: the wait ends at once with no window.
            if (!now)
                return done = true;
            const bool same = before && now->frame == before->frame &&
                              now->geometry == before->geometry &&
                              !m_x11.property(now->id, "_NET_FRAME_EXTENTS").isEmpty();
            sameLooks = same ? sameLooks + 1 : 0;
            return done = sameLooks >= 2;
        },
        timeoutMs);
    return still ? now : std::nullopt;
}

bool UserDesktop::ringsInLeftHalf(const ShownWindow &window) const
{
    const QImage picture = window.picture(m_x11);
    // Only the left half of the picture is searched for the accent outline.
    return outlineOfColour(picture.copy(0, 0, picture.width() / 2, picture.height()), lightAccent)
        .has_value();
}

bool UserDesktop::waitForChosenRow(const ShownWindow &quickPanel) const
{
    return eventually([&] { return ringsInLeftHalf(quickPanel); });
}

bool UserDesktop::chooseCard(const ShownWindow &window, QPoint inWindow, const QImage &empty)
{
    // Pictures hold the frame; the point is in the window's own area.
    const QPoint inPicture = window.onScreen(inWindow) - window.frame.topLeft();
    const QRect spot(inPicture - QPoint(20, 20), QSize(40, 40));
    QImage shown;
    const bool drawn = eventually([&] {
        const QImage before = std::exchange(shown, window.picture(m_x11).copy(spot));
        // The 40×40 spot must differ from the empty picture and match the previous look, so the
        // card is drawn and still before the click.
        return !shown.isNull() && shown != empty.copy(spot) && shown == before;
    });
    if (!drawn)
        return false;
    click(window.onScreen(inWindow));
    return eventually([&] { return ringsInLeftHalf(window); });
}

bool UserDesktop::waitForFocus(const QString &title, int timeoutMs)
{
    return eventually(
        [&] {
            const std::optional<ShownWindow> focused = ShownWindow::focused(m_x11);
            // The keyboard must also be free, or the keys would go to whoever holds it.
            return focused && focused->title == title && keyboardIsFree(m_x11);
        },
        timeoutMs);
}

bool UserDesktop::waitUntilWorkingIn(const QString &title)
{
    // Focus first, then the manager must also name that window as active.
    return waitForFocus(title) && eventually([&] {
               const std::optional<ShownWindow> active = ShownWindow::active(m_x11);
               return active && active->title == title;
           });
}

void UserDesktop::click(QPoint onScreen)
{
    XTestPointer::click(m_x11, onScreen);
}

void UserDesktop::pointAt(QPoint onScreen)
{
    XTestPointer::moveTo(m_x11, onScreen);
}

void UserDesktop::scrollDown(QPoint onScreen, int notches)
{
    XTestPointer::scrollDown(m_x11, onScreen, notches);
}

bool UserDesktop::keepForPanels(int top, int bottom)
{
    const QRect screen = screenRect(m_x11);
    xcb_connection_t *c = m_x11.raw();
    const xcb_window_t panel = xcb_generate_id(c);
    // An unframed window across the whole top, as tall as the top strip.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, m_x11.root(), 0, 0, uint16_t(screen.width()),
                      uint16_t(top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    const xcb_atom_t dock = m_x11.atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, m_x11.atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // Left, right, top, bottom, then where along each edge the kept strip runs.
    const uint32_t across = uint32_t(screen.width() - 1);
    // Screen 1920 wide with top 30 and bottom 0 keeps 30 rows along the top and none along the
    // bottom, each from x 0 to 1919.
    const uint32_t strut[12] = {0,      0, uint32_t(top), uint32_t(bottom), 0, 0, 0, 0, 0,
                                across, 0, across};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, m_x11.atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    // Placed where it was made, along the top, rather than where the manager puts windows.
    constexpr uint32_t userPosition = 1;
    // The flags word holds only the user-position bit; the other 17 words stay zero.
    uint32_t hints[18] = {userPosition};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_map_window(c, panel);
    xcb_flush(c);
    return eventually([&] {
        // Done once the manager's work area leaves out both strips: for 1920×1080, top 30, bottom
        // 0, that is (0, 30, 1920, 1050).
        return freeArea() == QRect(0, top, screen.width(), screen.height() - top - bottom);
    });
}

QRect UserDesktop::freeArea() const
{
    const QByteArray area = m_x11.property(m_x11.root(), "_NET_WORKAREA");
    // Fewer than four 32-bit values gives an empty rectangle; only the first four, x, y, width and
    // height, are read.
    if (area.size() < int(4 * sizeof(uint32_t)))
        return {};
    uint32_t values[4];
    std::memcpy(values, area.constData(), sizeof values);
    return QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
}

bool UserDesktop::pressIn(const QString &title, const QList<quint32> &keysyms)
{
    // Keys are sent only once the titled window has the focus and the keyboard is free.
    if (!waitForFocus(title))
        return false;
    press(keysyms);
    return true;
}

void UserDesktop::type(const QString &text)
{
    m_keyboard.type(text);
}

void UserDesktop::keepPictureOf(const ShownWindow &window, const QString &name) const
{
    // The window is settled first; the fault then tells a window that kept moving from one that is
    // gone.
    const std::optional<ShownWindow> now = settled(window);
    QString fault;
    if (now)
        fault = keepSettledPicture(now->frame, now->geometry, name);
    else
        fault = window.now(m_x11) ? QStringLiteral("the window never stopped moving")
                                  : QStringLiteral("the window is no longer shown");
    if (!fault.isEmpty())
        qWarning("the picture %s could not be kept: %s", qPrintable(name), qPrintable(fault));
}

void UserDesktop::keepPictureOf(const QRect &popup, const QString &name) const
{
    // A popup is both the area kept and the area that must be drawn.
    const QString fault = keepSettledPicture(popup, popup, name);
    if (!fault.isEmpty())
        qWarning("the picture %s could not be kept: %s", qPrintable(name), qPrintable(fault));
}

QString UserDesktop::keepSettledPicture(const QRect &area, const QRect &inside,
                                        const QString &name) const
{
    // A window draws itself after it shows: the picture is kept once its own area holds more
    // than one colour and two looks in a row agree, and is not looked at again.
    QImage picture;
    bool drawn = false;
    bool done = false;
    const bool settled = eventually([&] {
        if (done)
            return true;
        // The whole area is compared between looks, while only the inside must show more than one
        // colour.
        const QImage previous = std::exchange(picture, screenPicture(m_x11, area));
        drawn = distinctColours(screenPicture(m_x11, inside)) > 1;
        // Latched, since eventually asks once more after the condition held and the picture must
        // not be retaken.
        return done = drawn && !picture.isNull() && picture == previous;
    });
    if (picture.isNull())
        return QStringLiteral("the screen shows none of it");
    if (!drawn)
        return QStringLiteral("it shows one colour only, not yet drawn");
    if (!settled)
        return QStringLiteral("it kept changing");
    if (!keepPicture(picture, name))
        return QStringLiteral("it could not be written under ") +
               QStringLiteral(QUILLMOOR_E2E_PICTURES_DIR);
    return {};
}

bool UserDesktop::addToLibrary(const QString &text)
{
    const QDir library(m_home.path(QStringLiteral("home/.local/share/Clip")));
    // The library folder is created first, so a library can be written before the program ever
    // ran.
    if (!library.mkpath(QStringLiteral(".")))
        return false;
    const std::unique_ptr<LibraryStore> store =
        LibraryStore::openFile(library.filePath(QString::fromLatin1(SharedStore::databaseFileName)),
                               library.filePath(QStringLiteral("images")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A fresh text clip with a new id, both times set to now and its content hash from the text.
    store->ingest(Clip{.id = QUuid::createUuid(),
                       .createdAt = now,
                       .updatedAt = now,
                       .kind = ClipKind::Text,
                       .text = text,
                       .contentHash = ContentHash::ofText(text)});
    return true;
}

std::unique_ptr<LibraryStore> UserDesktop::openLibrary() const
{
    const QDir library(m_home.path(QStringLiteral("home/.local/share/Clip")));
    const QString file = library.filePath(QString::fromLatin1(SharedStore::databaseFileName));
    // Without the database file, no store is opened, so reading calls do not call openFile on a
    // missing file.
    if (!QFile::exists(file))
        return nullptr;
    return LibraryStore::openFile(file, library.filePath(QStringLiteral("images")));
}

std::optional<Clip> UserDesktop::libraryClip(const QUuid &id)
{
    const std::unique_ptr<LibraryStore> store = openLibrary();
    // None when there is no library or no clip with that id.
    return store ? store->clip(id) : std::nullopt;
}

std::optional<Clip> UserDesktop::libraryClipOf(const QString &text)
{
    const std::unique_ptr<LibraryStore> store = openLibrary();
    if (!store)
        return std::nullopt;
    // The first exportable clip with exactly this text is returned.
    for (const Clip &clip : store->exportable()) {
        if (clip.text == text)
            return clip;
    }
    return std::nullopt;
}

QStringList UserDesktop::libraryTexts()
{
    const std::unique_ptr<LibraryStore> store = openLibrary();
    if (!store)
        return {};
    QStringList texts;
    // Texts in the order exportable gives them; an empty list when there is no library.
    for (const Clip &clip : store->exportable())
        texts.append(clip.text);
    return texts;
}
