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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
