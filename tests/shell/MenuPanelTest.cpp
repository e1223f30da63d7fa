/*
 * Exercises the tray's menu panel through a PanelFixture, which supplies settings, a store, a
 * library model, a capture controller, and recording fakes for the clipboard, the quick panel,
 * window opening and quitting. Most tests build a panel and then change the model, the capture
 * state or the settings. settle lets the rebuilt sections take their places before the test reads
 * labels, row buttons, menus or drawn pixels. Further tests draw a tray panel row's leading square
 * and check the tray icon's accessible label. Two gallery suites draw the panel and the copied
 * notice in light and dark and save the pictures under the build folder.
 */
#include "api/TokenStore.h"
#include "capture/HotKeyCombo.h"
#include "common/DrawnPicture.h"
#include "common/Eventually.h"
#include "common/WidgetTexts.h"
#include "common/WindowShown.h"
#include "present/InterfaceWords.h"
#include "shell/PanelFixture.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/HUDLabel.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/shell/CardRowButton.h"
#include "ui/shell/ShellRegistry.h"
#include "ui/shell/TrayIcon.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTcpServer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// Texts of every TintedLabel in the panel. Most checks of what the panel says read this list.
QStringList texts(const QWidget &panel)
{
    QStringList found;
    for (const TintedLabel *label : panel.findChildren<TintedLabel *>())
        found.append(label->text());
    return found;
}

QList<CardRowButton *> rows(const QWidget &panel)
{
    return panel.findChildren<CardRowButton *>();
}

// Lets the sections the panel rebuilt take their places.
void settle()
{
    // Sending the deferred deletes first frees the sections a rebuild replaced, so findChildren
    // stops finding their old labels and rows. processEvents then runs any remaining queued work.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(MenuPanel, AnEmptyLibraryInvitesACopy)
{
    PanelFixture fixture;
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    EXPECT_EQ(panel->objectName(), QStringLiteral("menuBarPanel"));
    EXPECT_EQ(panel->width(), 360);
    EXPECT_TRUE(
        texts(*panel).contains(QStringLiteral("Copy anything. It lands here and files itself.")));
    EXPECT_TRUE(rows(*panel).isEmpty());
}

TEST(MenuPanel, ListsTheEightNewestClipsNewestFirst)
{
    PanelFixture fixture;
    // Ten copies numbered 1 to 10. The panel keeps the eight newest, newest first, so note 10
    // leads and note 3 ends the list.
    for (int i = 1; i <= 10; ++i)
        fixture.copy(QStringLiteral("note %1").arg(i));
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    const QList<CardRowButton *> shown = rows(*panel);
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown.first()->clip().text, QStringLiteral("note 10"));
    EXPECT_EQ(shown.last()->clip().text, QStringLiteral("note 3"));
    // A copy made after the panel is built reaches it once the rebuild settles, and it takes the
    // first row.
    fixture.copy(QStringLiteral("note 11"));
    settle();
    EXPECT_EQ(rows(*panel).first()->clip().text, QStringLiteral("note 11"));
}

TEST(MenuPanel, ASecretClipIsCopiedPlainAndStays)
{
    PanelFixture fixture;
    // The password manager hint type marks the clip as sensitive.
    const Clip secret = fixture.copy(QStringLiteral("hunter2-password"),
                                     QStringLiteral("x-kde-passwordManagerHint"));
    ASSERT_TRUE(secret.sensitive.has_value());
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    ASSERT_EQ(rows(*panel).size(), 1);
    QTest::mouseClick(rows(*panel).first(), Qt::LeftButton);
    EXPECT_EQ(fixture.clipboard.content().data(QStringLiteral("text/plain")),
              QByteArray("hunter2-password"));
    // Only plain text goes back to the clipboard. The panel closes once, the quick panel shows the
    // copied notice, and the clip is neither removed nor marked deleted.
    EXPECT_FALSE(fixture.clipboard.content().data(QStringLiteral("text/html")));
    EXPECT_EQ(fixture.closes, 1);
    EXPECT_EQ(fixture.quickPanel.copied, QStringList{QStringLiteral("Copied")});
    EXPECT_TRUE(fixture.store->clip(secret.id).has_value());
    EXPECT_FALSE(fixture.store->clip(secret.id)->deletedAt.has_value());
}

TEST(MenuPanel, TypingMovesTheSearchIntoTheQuickPanel)
{
    PanelFixture fixture;
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    // One key press in the search field closes the panel and opens the quick panel with that
    // letter, leaving the field empty.
    QTest::keyClick(panel->searchField(), Qt::Key_P);
    EXPECT_EQ(fixture.closes, 1);
    EXPECT_EQ(fixture.quickPanel.shown, QStringList{QStringLiteral("p")});
    EXPECT_TRUE(panel->searchField()->text().isEmpty());
}

TEST(MenuPanel, TheIntroNoticeStartsCapture)
{
    // Built from an empty argument list, the fixture is not capturing yet, so the intro notice
    // shows.
    PanelFixture fixture{QStringList()};
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    ASSERT_TRUE(texts(*panel).contains(QStringLiteral("Quillmoor isn't capturing yet")));
    QAbstractButton *start = nullptr;
    // The last button that reads Start is the one kept.
    for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("Start"))
            start = button;
    ASSERT_TRUE(start);
    QTest::mouseClick(start, Qt::LeftButton);
    settle();
    EXPECT_TRUE(fixture.capture.isCapturing());
    // Starting records in settings that the intro was seen, and the notice is gone after the
    // rebuild.
    EXPECT_TRUE(fixture.settings.value(CaptureController::introSeenKey).toBool());
    EXPECT_FALSE(texts(*panel).contains(QStringLiteral("Quillmoor isn't capturing yet")));
}

struct WaitingCase
{
    const char *name;
    int updates;
    int requests;
    QStringList lines;
    QStringList absent;
};

void PrintTo(const WaitingCase &c, std::ostream *os)
{
    *os << c.name;
}

class WaitingTable : public testing::TestWithParam<WaitingCase>
{};

TEST_P(WaitingTable, ShowsWhatWaitsForTheUser)
{
    const WaitingCase &c = GetParam();
    PanelFixture fixture;
    QList<SkillUpdate> updates;
    // Updates are named skillN in repoN and requests are rN installing toolsN, all under one
    // owner. Every line is therefore distinct.
    for (int i = 0; i < c.updates; ++i) {
        SkillUpdate update;
        update.name = QStringLiteral("skill%1").arg(i);
        update.owner = QStringLiteral("ada");
        update.repo = QStringLiteral("repo%1").arg(i);
        updates.append(update);
    }
    QList<InstallRequest> requests;
    for (int i = 0; i < c.requests; ++i)
        requests.append({QStringLiteral("r%1").arg(i),
                         QStringLiteral("ada"),
                         QStringLiteral("tools%1").arg(i),
                         {}});
    fixture.model.setSkillUpdates(updates);
    fixture.model.setInstallRequests(requests);
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    for (const QString &line : c.lines)
        EXPECT_TRUE(texts(*panel).contains(line)) << line.toStdString();
    for (const QString &line : c.absent)
        EXPECT_FALSE(texts(*panel).contains(line)) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaitingTable,
    testing::Values(
        WaitingCase{"OneUpdate", 1, 0, {"skill0 has an update"}, {}},
        WaitingCase{"ThreeUpdates", 3, 0, {"3 skills have updates"}, {}},
        WaitingCase{"TwoRequests", 0, 2, {"Install tools0", "Install tools1"}, {"and 1 more…"}},
        WaitingCase{"ThreeRequests", 0, 3, {"Install tools1", "and 1 more…"}, {"Install tools2"}}),
    [](const testing::TestParamInfo<WaitingCase> &info) { return info.param.name; });

// What waits for the user speaks with the desktop's buttons: "Review…" the ordinary push
// button, "Not now" a bare word, and "Install…" the ink capsule of the main action.
TEST(MenuPanel, WaitingRowsUseTheirButtonLooks)
{
    PanelFixture fixture;
    SkillUpdate update;
    update.name = QStringLiteral("pdf");
    fixture.model.setSkillUpdates({update});
    fixture.model.setInstallRequests(
        {{QStringLiteral("r1"), QStringLiteral("ada"), QStringLiteral("tools"), {}}});
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    // Returns the style of the ActionButton with the given text, or nullopt when none has it. This
    // nullopt is how "Not now" is shown to have no capsule.
    const auto capsule = [&](const QString &text) -> std::optional<ActionButton::Style> {
        for (const ActionButton *button : panel->findChildren<ActionButton *>())
            if (button->text() == text)
                return button->style();
        return std::nullopt;
    };
    EXPECT_EQ(capsule(QStringLiteral("Review…")), ActionButton::Style::Standard);
    EXPECT_EQ(capsule(QStringLiteral("Install…")), ActionButton::Style::Ink);
    EXPECT_EQ(capsule(QStringLiteral("Not now")), std::nullopt) << "no capsule";
    QStringList words;
    for (const TextButton *button : panel->findChildren<TextButton *>())
        words.append(button->text());
    EXPECT_TRUE(words.contains(QStringLiteral("Not now")));
}

// The ring comes and goes on the desktop's ease-out over 0.12 s: not at once, past half
// way at half the time, whole at its end, and back to nothing when the pointer leaves.
TEST(MenuPanel, TheHoverRingEasesInAndOut)
{
    PanelFixture fixture;
    fixture.copy(QStringLiteral("note"));
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    CardRowButton *row = rows(*panel).first();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->hovering());
    EXPECT_LT(row->ringOpacity(), 0.01) << "the ring does not jump in";
    QVariantAnimation *fade = row->ringFade();
    // Pausing the fade lets setCurrentTime place it exactly, so the eased opacity can be read at
    // 60 and 120 ms.
    fade->pause();
    fade->setCurrentTime(60);
    EXPECT_GT(row->ringOpacity(), 0.6) << "an ease-out is well past half way at half time";
    EXPECT_LT(row->ringOpacity(), 1);
    fade->setCurrentTime(120);
    EXPECT_DOUBLE_EQ(row->ringOpacity(), 1);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->hovering());
    // The fade back runs on its own, so the test polls until the opacity reaches 0.
    EXPECT_TRUE(eventually([&] { return row->ringOpacity() == 0; }));
}

TEST(MenuPanel, InstallingARequestOpensTheLibrary)
{
    PanelFixture fixture;
    fixture.model.setInstallRequests(
        {{QStringLiteral("r1"), QStringLiteral("ada"), QStringLiteral("tools"), {}}});
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    // Clicks every button that reads "Install…". With one request there is one such button.
    for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("Install…"))
            QTest::mouseClick(button, Qt::LeftButton);
    // The library window is asked for, and the model now targets request r1.
    EXPECT_EQ(fixture.opened, QStringList{QStringLiteral("library")});
    EXPECT_EQ(fixture.model.installTargetRequest(), QStringLiteral("r1"));
}

TEST(MenuPanel, APauseShowsItsEndAndAClickResumes)
{
    PanelFixture fixture;
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    // A one-hour pause shows Paused and exactly one line with its end time.
    fixture.capture.pause(std::chrono::hours(1));
    settle();
    const QStringList timed = texts(*panel);
    EXPECT_TRUE(timed.contains(QStringLiteral("Paused")));
    EXPECT_EQ(timed.filter(QStringLiteral(" · click to resume")).size(), 1);
    // The one short time of the interface, the locale's hours and minutes, no seconds.
    const QString until = timed.filter(QStringLiteral(" · click to resume")).first();
    const QDateTime end = *fixture.capture.pausedUntil();
    EXPECT_EQ(
        until,
        QStringLiteral("Until %1 · click to resume").arg(fixture.display.calendar.shortTime(end)));
    EXPECT_FALSE(until.contains(QLocale::c().toString(end.time(), QStringLiteral("HH:mm:ss"))))
        << until.toStdString();

    // A pause with no end shows only "Click to resume". Its tool button, found by tooltip, resumes
    // capture, and Paused disappears after the rebuild.
    fixture.capture.pause();
    settle();
    EXPECT_TRUE(texts(*panel).contains(QStringLiteral("Click to resume")));
    QToolButton *resume = nullptr;
    for (QToolButton *button : panel->findChildren<QToolButton *>())
        if (button->toolTip() ==
            QStringLiteral("Copies are not being saved. Click to start again."))
            resume = button;
    ASSERT_TRUE(resume);
    QTest::mouseClick(resume, Qt::LeftButton);
    settle();
    EXPECT_FALSE(fixture.capture.isPaused());
    EXPECT_FALSE(texts(*panel).contains(QStringLiteral("Paused")));
}

TEST(MenuPanel, TheHotKeyIsWrittenTheLinuxWay)
{
    PanelFixture fixture;
    // hotKeyText follows the settings as they are when it is asked. At 1039, an unreadable stored
    // value falls back to Shift+Super+V without a rebuild.
    fixture.settings.setValue(HotKeyCombo::defaultsKey, QStringLiteral("8:4096:C"));
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    EXPECT_EQ(panel->state().hotKeyText(), QStringLiteral("Ctrl+C"));
    // Quick Paste names the default combination whatever is stored.
    QStringList items;
    for (QMenu *menu : panel->findChildren<QMenu *>())
        for (QAction *action : menu->actions())
            items.append(action->text());
    // The menu has Quit but no update check item.
    EXPECT_TRUE(items.contains(QStringLiteral("Quick Paste\tShift+Super+V")));
    EXPECT_TRUE(items.contains(QStringLiteral("Quit Quillmoor")));
    EXPECT_FALSE(items.contains(QStringLiteral("Check for Updates…")));
    fixture.settings.setValue(HotKeyCombo::defaultsKey, QStringLiteral("garbage"));
    EXPECT_EQ(panel->state().hotKeyText(), QStringLiteral("Shift+Super+V"));
}

// The "…" menu names Ctrl+Q beside Quit; it quits while the panel has the focus, as a pop-up
// or in a window of its own, with the menu closed.
TEST(MenuPanel, CtrlQQuitsWhileThePanelHasTheFocus)
{
    // Runs once as a frameless pop-up and once as an ordinary window, each with a fresh fixture,
    // because the shortcut must work in both.
    for (const Qt::WindowFlags flags :
         {Qt::WindowFlags(Qt::Popup | Qt::FramelessWindowHint), Qt::WindowFlags(Qt::Window)}) {
        SCOPED_TRACE(flags.testFlag(Qt::Popup) ? "pop-up" : "window");
        PanelFixture fixture;
        QWidget window(nullptr, flags);
        MenuPanel *panel = fixture.makePanel();
        (new QVBoxLayout(&window))->addWidget(panel);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(eventuallyActive(&window));
        // Sends the key to the focused widget, or to the window when nothing has the focus.
        QWidget *focus = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(fixture.quits, 1);
        window.close();
    }
}

// A loopback address where nothing answers.
QUrl deadAddress()
{
    // The server lives only inside this function, so once it is gone nothing listens on the
    // returned port.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
}

TEST(MenuPanel, TheOfflineLineShowsOnlyWhenNoAccountIsKnownAndSyncFailed)
{
    const QString offline = QStringLiteral("Offline — clips are kept on this Mac");
    // Built over the dead address, so the first sync pass fails.
    PanelFixture fixture{{QStringLiteral("--selftest")}, deadAddress()};
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    fixture.model.startSync();
    EXPECT_FALSE(texts(*panel).contains(offline)) << "no sync error yet";

    // The failed pass reaches the panel as it ends.
    ASSERT_TRUE(eventually([&] { return fixture.model.syncError().has_value(); }, 10'000));
    settle();
    EXPECT_TRUE(texts(*panel).contains(offline));

    // Any known account, anonymous or not, hides the offline line while the sync error stays.
    // Clearing the account brings the line back.
    for (const bool anonymous : {true, false}) {
        fixture.model.setAccount(
            AccountInfo{.userId = QStringLiteral("u1"), .anonymous = anonymous});
        settle();
        EXPECT_FALSE(texts(*panel).contains(offline)) << "anonymous " << anonymous;
        EXPECT_TRUE(fixture.model.syncError().has_value());
        fixture.model.setAccount(std::nullopt);
        settle();
        EXPECT_TRUE(texts(*panel).contains(offline));
    }
}

// The token is kept in a keyring that is locked or does not answer: sync waits for it, and the
// panel says which, whether an account is known or not, instead of calling the library offline.
TEST(MenuPanel, SaysTheKeyringHoldsSyncBackWhileSyncWaitsForIt)
{
    for (const auto &[state, line] :
         {std::pair{&FakeSecrets::locked,
                    QStringLiteral("Keyring locked — sync waits until you unlock it")},
          std::pair{&FakeSecrets::silent,
                    QStringLiteral("Your keyring isn't answering — sync waits until it does")}}) {
        SCOPED_TRACE(line.toStdString());
        const QUrl address = deadAddress();
        PanelFixture fixture{{QStringLiteral("--selftest")}, address};
        // A token is stored under the address's service name, and the member pointer switches on
        // either locked or silent in the fake secrets.
        fixture.secrets->items.insert(TokenStore::serviceFor(address), "kept");
        fixture.secrets.get()->*state = true;
        std::unique_ptr<MenuPanel> panel(fixture.makePanel());
        fixture.model.startSync();

        ASSERT_TRUE(eventually([&] { return fixture.model.syncError().has_value(); }, 10'000));
        settle();
        EXPECT_TRUE(texts(*panel).contains(line));
        EXPECT_FALSE(
            texts(*panel).contains(QStringLiteral("Offline — clips are kept on this Mac")));
        // Even with a known account, the keyring line stays.
        fixture.model.setAccount(AccountInfo{.userId = QStringLiteral("u1"), .anonymous = false});
        settle();
        EXPECT_TRUE(texts(*panel).contains(line));
    }
}

// With the Linux catalog every line the panel can show speaks of this desktop: the intro,
// a request from the phone and the offline line.
TEST(MenuPanel, SpeaksOfThisDesktopWithTheLinuxCatalog)
{
    const std::unique_ptr<QTranslator> words(installInterfaceWords(*qApp));
    ASSERT_TRUE(words);
    PanelFixture fixture{QStringList(), deadAddress()};
    std::unique_ptr<MenuPanel> panel(fixture.makePanel());
    fixture.model.startSync();
    ASSERT_TRUE(eventually([&] { return fixture.model.syncError().has_value(); }, 10'000));
    fixture.model.setInstallRequests(
        {{QStringLiteral("r1"), QStringLiteral("ada"), QStringLiteral("tools"), {}}});
    settle();
    const QStringList shown = texts(*panel);
    // All three lines are expected in their wording for this desktop. The offline line in
    // particular differs from the one checked without the catalog.
    for (const QString &line :
         {QStringLiteral("When you press Start, Quillmoor begins keeping what you copy."),
          QStringLiteral("Sent from your phone"),
          QStringLiteral("Offline — clips are kept on this computer")})
        EXPECT_TRUE(shown.contains(line)) << line.toStdString();
    const QStringList foreign = foreignDesktopTexts(*panel);
    // Any text that foreignDesktopTexts finds is printed, so a failure shows the offending lines.
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(u'\n').toStdString();
}

// Shown as a pop-up, without the window manager's frame, the panel draws its own edge, so
// that it stands apart from a light window behind it.
TEST(MenuPanel, APopUpPanelHasAnEdgeOfItsOwn)
{
    PanelFixture fixture;
    QWidget popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    MenuPanel *panel = fixture.makePanel();
    (new QVBoxLayout(&popup))->addWidget(panel);
    // With no margins the panel fills the pop-up, so its own edge lies at the borders of the grab.
    popup.layout()->setContentsMargins(0, 0, 0, 0);
    popup.show();
    const QImage drawn = panel->grab().toImage();
    const QColor ground = Theme::drawer.resolve(panel);
    // The left middle, a point near the top right and the bottom middle must each differ from the
    // drawer colour.
    for (const QPoint edge : {QPoint(0, drawn.height() / 2), QPoint(drawn.width() - 1, 4),
                              QPoint(drawn.width() / 2, drawn.height() - 1)})
        EXPECT_NE(drawn.pixelColor(edge), ground) << edge.x() << ',' << edge.y();
    popup.close();
}

// The middle of a tray panel row's leading square, where the clip's picture or glyph goes.
QImage rowLead(ClipRowWidget &row)
{
    // A width of 320 and the preferred height fix the layout. The sampled 16 by 16 square starts
    // 20 pixels in and is centred vertically, so (8, 8) is its middle.
    row.resize(320, row.sizeHint().height());
    const QImage drawn = row.grab().toImage();
    return drawn.copy(QRect(20, drawn.height() / 2 - 8, 16, 16));
}

// The tray panel's rows lead as the quick panel's do: an image clip with its picture, a
// file clip with its file's glyph.
TEST(PanelRow, AnImageClipShowsItsPictureAndAFileClipItsGlyph)
{
    PanelFixture fixture;
    const QDir images(fixture.folder.filePath(QStringLiteral("images")));
    ASSERT_TRUE(images.mkpath(QStringLiteral(".")));
    const QString red = images.filePath(QStringLiteral("red.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(red));
    ClipRowWidget image(fixture.kit, ClipRow::Style::CompactPanel);
    image.setClip(Clip{.kind = ClipKind::Image,
                       .text = QStringLiteral("a picture"),
                       .imageURL = QUrl::fromLocalFile(red).toString()});
    // The picture may arrive after the first paint, so the test polls until the middle of the lead
    // is red.
    EXPECT_TRUE(eventually([&] { return rowLead(image).pixelColor(8, 8) == QColor(Qt::red); }));

    ClipRowWidget file(fixture.kit, ClipRow::Style::CompactPanel);
    file.setClip(Clip{.kind = ClipKind::File, .text = QStringLiteral("/home/ada/report.pdf")});
    // A glyph uses more than one colour, unlike a square left empty.
    EXPECT_GT(distinctColours(rowLead(file)), 1);
}

TEST(TrayIcon, APauseIsSaidInItsLabel)
{
    // Four callbacks that do nothing. Only the label is checked.
    TrayIcon tray({[](const QRect &) {}, [] {}, [] {}, [] {}});
    EXPECT_EQ(tray.accessibleLabel(), QStringLiteral("Quillmoor"));
    tray.setPaused(true);
    EXPECT_EQ(tray.accessibleLabel(), QStringLiteral("Quillmoor, paused"));
}

// The pictures go to build/pictures/shell/, found above the test program.
QString picturesFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    // Climbs from the test program's folder to the first folder holding CMakeCache.txt, or stops
    // at the root when cdUp fails. The pictures go under whichever folder was reached.
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("pictures/shell"));
    return dir.filePath(QStringLiteral("pictures/shell"));
}

class PanelGallery : public testing::TestWithParam<Appearance>
{};

TEST_P(PanelGallery, DrawsThePanelInBothAppearances)
{
    const Appearance appearance = GetParam();
    // The picture shows the words a user of this desktop reads.
    const std::unique_ptr<QTranslator> words(installInterfaceWords(*qApp));
    ASSERT_TRUE(words);
    PanelFixture fixture;
    fixture.copy(QStringLiteral("https://example.com/articles/cards"));
    fixture.copy(QStringLiteral("ada@example.com"));
    fixture.copy(QStringLiteral("#FF9500"));
    fixture.copy(QStringLiteral("git rebase --onto main feature"));
    fixture.copy(QStringLiteral("Remember to water the ferns on Thursday."));
    fixture.model.setInstallRequests(
        {{QStringLiteral("r1"), QStringLiteral("ada"), QStringLiteral("tools"), {}}});
    QWidget window;
    window.setPalette(ThemeAppearance::palette(appearance));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    MenuPanel *panel = fixture.makePanel();
    layout->addWidget(panel);
    window.show();
    ASSERT_TRUE(eventuallyExposed(&window));
    // Inside a layout, the panel still keeps its fixed width.
    EXPECT_EQ(panel->width(), MenuPanel::panelWidth);
    const QString name =
        appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage picture = panel->grab().toImage();
    EXPECT_TRUE(isDrawn(picture, panel->size()));
    ASSERT_TRUE(picture.save(picturesFolder() + QStringLiteral("/menu-panel-%1.png").arg(name)));
    // Two pixels in from the bottom left corner, the panel shows the drawer colour of its
    // appearance.
    EXPECT_EQ(picture.pixelColor(2, picture.height() - 2).rgb(),
              Theme::drawer.resolve(appearance).rgb());
}

INSTANTIATE_TEST_SUITE_P(Appearances, PanelGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const testing::TestParamInfo<Appearance> &info) {
                             return info.param == Appearance::Dark ? "Dark" : "Light";
                         });

class CopiedGallery : public testing::TestWithParam<Appearance>
{};

// The registered gallery screen, drawn as the snapshot run draws it.
TEST_P(CopiedGallery, DrawsBothNoticesOnTheDrawer)
{
    const Appearance appearance = GetParam();
    // The picture shows the words a user of this desktop reads.
    static QTranslator *const words = installInterfaceWords(*qApp);
    ASSERT_TRUE(words);
    ShellRegistry registry;
    registerScreens(registry);
    // Finds the copied-hud entry by name among the registry's gallery screens.
    const auto entry = std::find_if(registry.gallery().begin(), registry.gallery().end(),
                                    [](const auto &e) { return e.first == u"copied-hud"; });
    ASSERT_NE(entry, registry.gallery().end());
    PanelFixture fixture;
    std::unique_ptr<QWidget> view(entry->second(fixture.context));
    QPalette palette = ThemeAppearance::palette(appearance);
    // With the window colour set to the drawer colour and autofill on, the ground checked at (5,
    // 5) is the drawer colour.
    palette.setColor(QPalette::Window, Theme::drawer.resolve(appearance));
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    view->adjustSize();
    const QList<HUDLabel *> labels = view->findChildren<HUDLabel *>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Copied"));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("Copied — press Ctrl+V"));
    // right() is the last pixel inside the first label, hence the -1. The gap between the two
    // notices is 20 pixels.
    EXPECT_EQ(labels[1]->x() - labels[0]->geometry().right() - 1, 20);

    const QImage picture = view->grab().toImage();
    EXPECT_TRUE(isDrawn(picture, view->size()));
    const QString name =
        appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    ASSERT_TRUE(picture.save(picturesFolder() + QStringLiteral("/copied-hud-%1.png").arg(name)));
    EXPECT_EQ(picture.pixelColor(5, 5).rgb(), Theme::drawer.resolve(appearance).rgb());
    // The capsule's ink just inside its rounded start, where no text is drawn.
    const QRect capsule = labels[1]->geometry();
    // Going in from the left by half the height puts the point level with the centre of the
    // rounded end, so two pixels below the top it still lies on the capsule.
    EXPECT_EQ(picture.pixelColor(capsule.left() + capsule.height() / 2, capsule.top() + 2).rgb(),
              Theme::ink.resolve(appearance).rgb());
}

INSTANTIATE_TEST_SUITE_P(Appearances, CopiedGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const testing::TestParamInfo<Appearance> &info) {
                             return info.param == Appearance::Dark ? "Dark" : "Light";
                         });

} // namespace
