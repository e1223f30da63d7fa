#include "api/APIClient.h"
#include "api/FakeSecrets.h"
#include "api/SecretServiceBackend.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/DesktopKeyring.h"
#include "e2e/ServerAccount.h"
#include "e2e/UserDesktop.h"
#include "store/Database.h"
#include "x11/Xclip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace Qt::StringLiterals;

namespace {

const QString address = u"ann@example.com"_s;

// The program on a desktop whose GNOME Keyring keeps its session, the user signed in on an
// earlier day.
class KeyringEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
        ASSERT_TRUE(keyring.isRunning()) << "gnome-keyring-daemon did not start";
        // The test's own keyring calls go to the desktop's keyring.
        qputenv("DBUS_SESSION_BUS_ADDRESS", desktop.bus().address().toUtf8());
        ASSERT_TRUE(signInByEmail(desktop.server(), programs(), address));
        ASSERT_FALSE(QFile::exists(fallbackFile()));
    }

    // Where the program keeps its session: the keyring, the settings file, the data folder.
    ClientEnvironment programs()
    {
        return {.secrets = secrets,
                .dataFolder = dataFolder(),
                .deviceID = u"earlier"_s,
                .settingsFile = desktop.home().path(u"home/.config/Quillmoor/Quillmoor.conf"_s)};
    }
    QString dataFolder() { return desktop.home().path(u"home/.local/share/Clip"_s); }
    QString fallbackFile()
    {
        return dataFolder() + u"/."_s + TokenStore::serviceFor(desktop.server().baseUrl());
    }

    qint64 accountsOnServer()
    {
        const auto database =
            Database::openFile(QDir(desktop.server().dataFolder()).filePath(u"server.sqlite"_s));
        return database->read([](Connection &db) {
            return *db.firstRow(u"SELECT count(*) AS n FROM account"_s, {},
                                [](const Row &row) { return row.integer(u"n"_s); });
        });
    }

    // The user's phone, signed in to the same account, saves a clip there.
    std::optional<QUuid> savedOnThePhone(const QString &text)
    {
        const ClientEnvironment phone{std::make_shared<FakeSecrets>(), phoneFolder.path(),
                                      u"phone"_s};
        if (!signInByEmail(desktop.server(), phone, address))
            return std::nullopt;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const Clip saved{.id = QUuid::createUuid(),
                         .createdAt = now,
                         .updatedAt = now,
                         .kind = ClipKind::Text,
                         .text = text,
                         .contentHash = ContentHash::ofText(text)};
        if (!answered(
                APIClient(desktop.server().baseUrl(), phone).push({WireClip::pushing(saved)})))
            return std::nullopt;
        return saved.id;
    }

    // Clicks along the settings window's bar of tabs until the Account tab shows.
    bool accountTab(const ShownWindow &settings)
    {
        for (int x = 100; x <= 300; x += 12) {
            desktop.click(settings.onScreen(QPoint(x, 24)));
            if (eventually(
                    [&] {
                        const std::optional<ShownWindow> now = settings.now(desktop.x11());
                        return now && now->title == u"Account"_s;
                    },
                    1000))
                return true;
        }
        return false;
    }

    // The height, in the window, of the row with "Delete Account…": its text is the only red
    // in the Account tab, shown while signed in.
    std::optional<int> deleteRow(const ShownWindow &settings)
    {
        const std::optional<ShownWindow> now = settings.now(desktop.x11());
        if (!now)
            return std::nullopt;
        const QImage picture = screenPicture(desktop.x11(), now->geometry);
        for (int y = picture.height() - 1; y >= 0; --y) {
            for (int x = picture.width() / 2; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                if (colour.red() > 200 && colour.green() < 90 && colour.blue() < 90)
                    return y;
            }
        }
        return std::nullopt;
    }

    // Where "Sign Out" is in that row: just inside the left edge of the section's card, the
    // first pixel from the left that is lighter than the window around it.
    int signOutX(const ShownWindow &settings, int row)
    {
        const QImage picture = screenPicture(desktop.x11(), settings.geometry);
        const int window = qGray(picture.pixel(2, row));
        for (int x = 2; x < picture.width() / 2; ++x) {
            if (qGray(picture.pixel(x, row)) > window + 8)
                return x + 40;
        }
        return 60;
    }

    // Whether the text's clip is on the server in the signed-in account (true) or only in
    // another (false); none while it is not there.
    std::optional<bool> inSignedInAccount(const QString &text)
    {
        const auto database =
            Database::openFile(QDir(desktop.server().dataFolder()).filePath(u"server.sqlite"_s));
        return database->read([&](Connection &db) -> std::optional<bool> {
            return db.firstRow(u"SELECT account.email IS ? AS signedIn FROM clip "
                               u"JOIN account ON account.id = clip.account WHERE clip.text = ?"_s,
                               {address, text},
                               [](const Row &row) { return row.integer(u"signedIn"_s) == 1; });
        });
    }

    UserDesktop desktop;
    DesktopKeyring keyring{desktop.bus().address(), desktop.home().path(u"home"_s),
                           desktop.home().path(u"run"_s)};
    std::shared_ptr<SecretServiceBackend> secrets = std::make_shared<SecretServiceBackend>();
    QTemporaryDir phoneFolder;
};

// The keyring daemon is stopped before the program starts and resumed later: meanwhile the
// program makes no account of its own and keeps no session in a file; afterwards it syncs
// with the account the user signed in to.
TEST_F(KeyringEndToEnd, AKeyringStoppedAtStartMakesNoSecondAccount)
{
    const std::optional<QUuid> onPhone = savedOnThePhone(u"saved on the phone"_s);
    ASSERT_TRUE(onPhone);
    const qint64 accounts = accountsOnServer();
    ASSERT_TRUE(keyring.control().stop());

    std::unique_ptr<RunningQuillmoor> app = desktop.start();
    ASSERT_TRUE(eventually([&] { return app->readLog().contains(u"sync failed: keyringSilent"_s); },
                           30'000))
        << app->readLog().toStdString();
    EXPECT_EQ(accountsOnServer(), accounts);
    EXPECT_FALSE(QFile::exists(fallbackFile()));
    EXPECT_FALSE(desktop.libraryClip(*onPhone));

    keyring.control().resume();
    EXPECT_TRUE(eventually([&] { return desktop.libraryClip(*onPhone).has_value(); }, 30'000))
        << app->readLog().toStdString();
    EXPECT_EQ(accountsOnServer(), accounts);
    EXPECT_FALSE(QFile::exists(fallbackFile()));
}

// Signed out while the keyring is locked: the program goes on as a new anonymous account,
// and when the keyring is unlocked the old account does not come back, nor does the library
// go to it: what is copied next goes to the anonymous account, and the keyring's item is
// removed.
TEST_F(KeyringEndToEnd, ASignOutWhileLockedHoldsOnceUnlocked)
{
    std::unique_ptr<RunningQuillmoor> app = desktop.start({u"--library"_s});
    ASSERT_TRUE(desktop.waitForWindow(u"Quillmoor"_s)) << app->readLog().toStdString();
    ASSERT_TRUE(desktop.pressIn(u"Quillmoor"_s, {XK_Control_L, XK_comma}));
    const std::optional<ShownWindow> settings = desktop.waitForWindow(u"General"_s);
    ASSERT_TRUE(settings) << app->readLog().toStdString();
    ASSERT_TRUE(accountTab(*settings));
    std::optional<int> buttons;
    ASSERT_TRUE(eventually([&] { return (buttons = deleteRow(*settings)).has_value(); }))
        << "never signed in: " << app->readLog().toStdString();
    desktop.keepPictureOf(*settings, u"settings-account-before-locked-sign-out"_s);
    const qint64 accounts = accountsOnServer();

    ASSERT_EQ(keyring.control().lockLogin(), QString());
    desktop.click(settings->onScreen(QPoint(signOutX(*settings, *buttons), *buttons)));
    EXPECT_TRUE(eventually([&] { return accountsOnServer() == accounts + 1; }))
        << app->readLog().toStdString();
    EXPECT_TRUE(eventually([&] { return !deleteRow(*settings); }));
    // The new session is kept only once the server has answered, which under load may come
    // after the layout changed: an unlock before then would let it into the keyring.
    ASSERT_TRUE(eventually([&] { return QFile::exists(fallbackFile()); }))
        << app->readLog().toStdString();

    ASSERT_EQ(keyring.control().unlockLogin(), QString());
    const QString text = u"copied after the unlock"_s;
    const std::unique_ptr<HelperProcess> copy = Xclip::copy(u"UTF8_STRING"_s, text.toUtf8());
    EXPECT_TRUE(eventually([&] { return inSignedInAccount(text) == std::optional(false); }))
        << app->readLog().toStdString();
    // The item goes at the first token read after the unlock, the copy's pass at the latest.
    EXPECT_TRUE(eventually([&] {
        return secrets->lookup(TokenStore::serviceFor(desktop.server().baseUrl())).status ==
               SecretBackend::Lookup::Status::NotFound;
    })) << app->readLog().toStdString();
    EXPECT_FALSE(deleteRow(*settings)) << "the signed-in layout came back";
    desktop.keepPictureOf(*settings, u"settings-account-after-unlock"_s);
}

} // namespace
