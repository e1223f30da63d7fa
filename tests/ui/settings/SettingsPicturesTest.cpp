/*
 * Renders every Settings tab in the light and the dark appearance and saves each state as a PNG
 * under SETTINGS_PICTURES_DIR for people to look at. SetUp installs the interface words, forces
 * the appearance for the test parameter, writes a desktop entry for the Privacy tab to find and
 * opens a SettingsWindow whose five tabs are built over the fixture's services. The test then
 * changes fixture state between calls to write, which drains pending events, grabs the window and
 * checks that the picture is drawn and saved, holds no other desktop's texts and uses the theme's
 * body font family throughout. TearDown destroys the window, then the appearance override, and
 * only then puts the starting palette back.
 */
#include "SettingsFixture.h"
#include "api/SyncMessages.h"
#include "common/DrawnPicture.h"
#include "common/QtPrinters.h"
#include "common/WidgetFaces.h"
#include "common/WidgetTexts.h"
#include "fakes/FakeNotifications.h"
#include "present/InterfaceWords.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/settings/AccountView.h"
#include "ui/settings/LibrarySettingsView.h"
#include "ui/settings/PermissionsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/ShortcutRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the sign-in form, which another part of the program draws.
QWidget *signInStandIn()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *email = new QLineEdit;
    email->setPlaceholderText(u"you@example.com"_s);
    layout->addWidget(email);
    layout->addWidget(new QPushButton(u"Email me a code"_s));
    return form;
}

// Pictures to look at: every tab, signed in and out, and a recording with a problem.
class SettingsPictures : public testing::TestWithParam<Appearance>, public SettingsFixture
{
protected:
    void SetUp() override
    {
        // Static, so the words are installed once per process and both parameter runs share them;
        // each run still asserts that the install gave a translator.
        static QTranslator *const words = installInterfaceWords(*qApp);
        ASSERT_TRUE(words);
        // Applies this run's Light or Dark parameter through the override.
        appearance->setOverride(GetParam());
        QDir().mkpath(applications());
        // The Privacy tab's lookup scans this folder, so the entry must exist before that tab is
        // built.
        QFile keepass(applications() + u"/org.keepassxc.KeePassXC.desktop"_s);
        ASSERT_TRUE(keepass.open(QIODevice::WriteOnly));
        keepass.write("[Desktop Entry]\nType=Application\nName=KeePassXC\nExec=true\n");
        keepass.close();
        // Each tab is a title, a symbol name and a factory; the factories capture this and reach
        // fixture members, which is why TearDown resets the window while those members still
        // exist.
        window = std::make_unique<SettingsWindow>(QList<SettingsWindow::Tab>{
            {tr("General"), u"gearshape"_s,
             [this] { return new GeneralSettingsView(generalServices([] {})); }},
            {tr("Account"), u"person.crop.circle"_s,
             [this] {
                 return new AccountView(model.syncState(), model.serverOperations(), signInStandIn);
             }},
            {tr("Library"), u"tray.full"_s,
             [this] { return new LibrarySettingsView(model, saveDialog, clock); }},
            {tr("Privacy"), u"hand.raised"_s,
             [this] { return new ExcludedAppsView(privacyServices(applications())); }},
            {tr("Permissions"), u"checkmark.shield"_s,
             [this] {
                 // The first check always reports Granted and the second follows the fixture's
                 // trusted flag, which stays false here.
                 return new PermissionsView(capture,
                                            {[] { return PermissionStatus::State::Granted; },
                                             [this] { return trusted; }, &notifications, &clock});
             }},
        });
        window->show();
    }

    void TearDown() override
    {
        // The window goes before the appearance it was drawn in, and the palette is restored last
        // so the next parameter run starts from the palette it had before.
        window.reset();
        appearance.reset();
        QApplication::setPalette(startPalette);
    }

    // Returns the text unchanged; no translation lookup happens here.
    static QString tr(const char *text) { return QString::fromUtf8(text); }
    QString applications() const { return folder.path() + u"/applications"_s; }

    void write(const QString &name)
    {
        // The layouts and paints the last change asked for are done before the picture.
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(SETTINGS_PICTURES_DIR));
        const QString path = QStringLiteral(SETTINGS_PICTURES_DIR "/%1-%2.png")
                                 .arg(name, GetParam() == Appearance::Dark ? "dark" : "light");
        const QImage picture = window->grab().toImage();
        // Each failure message carries the path, so the broken picture can be found.
        EXPECT_TRUE(isDrawn(picture, window->size())) << path.toStdString();
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
        // What a user of this desktop reads: no other desktop's computer, phone or keys.
        const QStringList foreign = foreignDesktopTexts(*window);
        EXPECT_TRUE(foreign.isEmpty())
            << name.toStdString() << ": " << foreign.join(u'\n').toStdString();
        const QStringList faces =
            widgetsInAnotherFace(*window, QFontInfo(Theme::font(Theme::TextStyle::Body)).family());
        EXPECT_TRUE(faces.isEmpty())
            << name.toStdString() << ": " << faces.join(QStringLiteral(", ")).toStdString();
    }

    // Read when the test object is built, before the override changes anything; appearance is
    // declared after it so it is built from this value.
    QPalette startPalette = QApplication::palette();
    std::unique_ptr<ThemeAppearance> appearance =
        std::make_unique<ThemeAppearance>(nullptr, startPalette);
    FakeNotifications notifications;
    std::unique_ptr<SettingsWindow> window;
};

TEST_P(SettingsPictures, EveryTab)
{
    write(u"general"_s);
    // Tab 0 is the General tab because the list in SetUp puts it first.
    auto &general = *static_cast<GeneralSettingsView *>(window->tab(0));
    // With Alt+Space in taken, the fake registration refuses it, so the first press ends the
    // recording with a problem; the second start clears that, and a Shift-only A is then refused
    // for its missing modifier while recording goes on, which is the state pictured.
    taken.append({49, 0x800, u"Space"_s});
    general.recording().start();
    general.recording().press({49, 0x800, u"Space"_s});
    general.recording().start();
    general.recording().press({0, 0x200, u"A"_s});
    write(u"general-recording-problem"_s);
    general.recording().stop();

    window->choose(1);
    write(u"account-signed-out"_s);
    // Pictures the same tab once the model reports a named, non-anonymous account.
    model.setAccount(AccountInfo{.email = u"ada@example.com"_s, .anonymous = false});
    write(u"account-signed-in"_s);

    window->choose(2);
    write(u"library-signed-in"_s);
    // With no account, the Library tab is pictured signed out.
    model.setAccount(std::nullopt);
    write(u"library-signed-out"_s);

    ExcludedApps ignored;
    ignored.add({u"org.keepassxc.keepassxc"_s, u"KeePassXC"_s});
    ignored.add({u"com.bitwarden.desktop"_s, u"Bitwarden"_s});
    // The exclusions are set on the capture controller, which the Privacy tab's services hold,
    // before that tab is chosen.
    capture.setExclusions(ignored);
    window->choose(3);
    write(u"privacy"_s);
    // Cleared while the tab shows, for the empty-list picture.
    capture.setExclusions(ExcludedApps());
    write(u"privacy-empty"_s);

    // Set before the Permissions tab is chosen, so it is pictured with notifications not
    // authorized.
    notifications.authorized = false;
    window->choose(4);
    write(u"permissions"_s);
}

INSTANTIATE_TEST_SUITE_P(Appearances, SettingsPictures,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const auto &info) {
                             // Names the runs by appearance, the same words write puts in the file
                             // names.
                             return std::string(info.param == Appearance::Dark ? "dark" : "light");
                         });

} // namespace
