#include "SyncTestSupport.h"
#include "api/KeyringControl.h"
#include "api/SecretServiceBackend.h"

using namespace Qt::StringLiterals;

// The engine against the real server, its token kept by a real GNOME Keyring. These tests
// run only on the private session bus that run-on-private-bus.sh sets up.
namespace {

const QString address = u"ann@example.com"_s;

class KeyringSync : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QUILLMOOR_PRIVATE_BUS"))
            GTEST_SKIP() << "needs run-on-private-bus.sh";
        ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
        device = std::make_unique<Device>(server.baseUrl(), keyring);
        // The keyring outlives each test: it starts unlocked, without an item of the
        // server's host.
        ASSERT_EQ(control.unlockLogin(), QString());
        keyring->remove(device->api.tokens().service());
    }

    qint64 countOnServer(const QString &table) const
    {
        const auto database =
            Database::openFile(QDir(server.dataFolder()).filePath(u"server.sqlite"_s));
        return database->read([&](Connection &db) {
            return *db.firstRow(u"SELECT count(*) AS n FROM "_s + table, {},
                                [](const Row &row) { return row.integer(u"n"_s); });
        });
    }

    std::optional<QString> signedInEmail() const
    {
        const std::optional<AccountInfo> account = device->engine->account();
        return account ? account->email : std::nullopt;
    }

    ServerProcess server;
    // A daemon that does not answer is given up on quickly.
    std::shared_ptr<SecretServiceBackend> keyring =
        std::make_shared<SecretServiceBackend>(std::chrono::milliseconds(500));
    KeyringControl control;
    std::unique_ptr<Device> device;
};

// Signed out while the keyring is locked: the device goes on as a new anonymous account,
// and unlocking the keyring brings back neither the old account nor its socket.
TEST_F(KeyringSync, ASignOutWhileLockedStaysSignedOutOnceUnlocked)
{
    signInByEmail(*device, server, address);
    device->start();
    ASSERT_EQ(signedInEmail(), address);
    ASSERT_EQ(control.lockLogin(), QString());

    settled(device->engine->signOut());
    device->syncNow();
    const std::optional<AccountInfo> anonymous = device->engine->account();
    ASSERT_TRUE(anonymous && anonymous->anonymous)
        << device->engine->lastError().value_or(u""_s).toStdString();

    ASSERT_EQ(control.unlockLogin(), QString());
    device->syncNow();
    EXPECT_EQ(device->engine->account(), anonymous);
    EXPECT_EQ(device->engine->lastError(), std::nullopt);
    EXPECT_EQ(keyring->lookup(device->api.tokens().service()).status,
              SecretBackend::Lookup::Status::NotFound);
}

// The keyring daemon is stopped before the program starts: no anonymous account is made and
// nothing is uploaded while it is silent; once it answers, the pass syncs the signed-in
// account.
TEST_F(KeyringSync, AStoppedKeyringAtStartMakesNoAccountAndUploadsNothing)
{
    signInByEmail(*device, server, address);
    device->addText(u"synced before"_s);
    device->start();
    ASSERT_EQ(signedInEmail(), address);
    const qint64 accounts = countOnServer(u"account"_s);
    const qint64 clips = countOnServer(u"clip"_s);

    device->makeEngine();
    ASSERT_TRUE(control.stop());
    device->addText(u"copied while the keyring is silent"_s);
    device->start();
    EXPECT_EQ(device->engine->lastError(), u"keyringSilent"_s);
    EXPECT_EQ(device->engine->account(), std::nullopt);
    EXPECT_EQ(countOnServer(u"account"_s), accounts);
    EXPECT_EQ(countOnServer(u"clip"_s), clips);
    EXPECT_FALSE(QFile::exists(device->api.tokens().fallbackPath()));

    const int before = device->passes;
    control.resume();
    ASSERT_TRUE(eventually([&] {
        return device->passes > before && !device->engine->lastError().has_value();
    })) << device->engine->lastError().value_or(u""_s).toStdString();
    EXPECT_EQ(signedInEmail(), address);
    EXPECT_EQ(countOnServer(u"account"_s), accounts);
    EXPECT_EQ(countOnServer(u"clip"_s), clips + 1);
}

} // namespace
