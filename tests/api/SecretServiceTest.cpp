#include "KeyringControl.h"
#include "StubSecretService.h"
#include "api/SecretServiceBackend.h"
#include "api/SyncError.h"
#include "api/TokenStore.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

// These tests talk to a real Secret Service. They run only on the private session bus that
// run-on-private-bus.sh sets up, never on the user's own.
namespace {

using Status = SecretBackend::Lookup::Status;

class PrivateBus : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QUILLMOOR_PRIVATE_BUS"))
            GTEST_SKIP() << "needs run-on-private-bus.sh";
    }

    TokenStore tokens(const std::shared_ptr<SecretBackend> &secrets) const
    {
        return TokenStore(QUrl(QStringLiteral("https://clip.example")), secrets, folder.path(),
                          folder.filePath(QStringLiteral("settings.ini")));
    }

    QTemporaryDir folder;
};

class SecretServiceKeyring : public PrivateBus
{
protected:
    KeyringControl keyring;
};

// The highest serial among the bus's connection names: it grows with every connection made.
int newestConnection()
{
    int newest = 0;
    for (const QString &name :
         QDBusConnection::sessionBus().interface()->registeredServiceNames().value()) {
        if (name.startsWith(QLatin1Char(':')))
            newest = std::max(newest, name.section(QLatin1Char('.'), 1).toInt());
    }
    return newest;
}

// Stands in for the keyring's unlock dialog: notes every request and never answers.
class RecordingPrompter : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++asked;
        return true;
    }

    std::atomic<int> asked{0};
};

TEST_F(SecretServiceKeyring, EveryCallGoesOverOneConnection)
{
    SecretServiceBackend secrets;
    EXPECT_EQ(secrets.lookup(QStringLiteral("clip.session.a.example")).status, Status::NotFound);
    const int before = newestConnection();

    for (int round = 0; round < 4; ++round) {
        EXPECT_TRUE(secrets.store(QStringLiteral("clip.session.a.example"), "t").stored);
        EXPECT_EQ(secrets.lookup(QStringLiteral("clip.session.a.example")).status, Status::Found);
        secrets.remove(QStringLiteral("clip.session.a.example"));
    }

    EXPECT_EQ(newestConnection(), before);
}

TEST_F(SecretServiceKeyring, ALockedKeyringKeepsTheTokenAndNeverAsksToUnlock)
{
    RecordingPrompter prompter;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(
        bus.registerVirtualObject(QStringLiteral("/"), &prompter, QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.gnome.keyring.SystemPrompter")));
    const auto secrets = std::make_shared<SecretServiceBackend>();
    const TokenStore tokens = this->tokens(secrets);
    tokens.write(QStringLiteral("tok-kept"));
    ASSERT_EQ(keyring.lockLogin(), QString());

    EXPECT_EQ(secrets->lookup(tokens.service()).status, Status::Locked);
    EXPECT_THROW(tokens.read(), SyncError);
    const SecretBackend::Written written = secrets->store(QStringLiteral("clip.session.b"), "t");
    EXPECT_EQ(written.code, SecretServiceBackend::collectionLocked);
    secrets->remove(tokens.service());
    EXPECT_EQ(prompter.asked.load(), 0);

    std::atomic<int> announced{0};
    const std::shared_ptr<void> watch = secrets->watchChanges([&] { ++announced; });
    ASSERT_EQ(keyring.unlockLogin(), QString());
    EXPECT_TRUE(eventually([&] { return announced.load() > 0; }));
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-kept"));
}

TEST_F(SecretServiceKeyring, StoresFindsAndRemovesPerService)
{
    SecretServiceBackend secrets;
    EXPECT_EQ(secrets.lookup(QStringLiteral("clip.session.a.example")).status, Status::NotFound);

    EXPECT_TRUE(secrets.store(QStringLiteral("clip.session.a.example"), "token-a").stored);
    EXPECT_TRUE(secrets.store(QStringLiteral("clip.session.b.example"), "token-b").stored);
    EXPECT_TRUE(secrets.store(QStringLiteral("clip.session.a.example"), "token-a2").stored);
    const SecretBackend::Lookup found = secrets.lookup(QStringLiteral("clip.session.a.example"));
    EXPECT_EQ(found.status, Status::Found);
    EXPECT_EQ(found.secret, "token-a2");

    secrets.remove(QStringLiteral("clip.session.a.example"));
    EXPECT_EQ(secrets.lookup(QStringLiteral("clip.session.a.example")).status, Status::NotFound);
    EXPECT_EQ(secrets.lookup(QStringLiteral("clip.session.b.example")).secret, "token-b");
    secrets.remove(QStringLiteral("clip.session.never.example"));
}

TEST_F(SecretServiceKeyring, TokenStoreKeepsTheTokenOutOfTheFile)
{
    const TokenStore tokens = this->tokens(std::make_shared<SecretServiceBackend>());
    tokens.write(QStringLiteral("tok-ß-1"));
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-ß-1"));
    EXPECT_FALSE(QFile::exists(tokens.fallbackPath()));
    tokens.clear();
    EXPECT_FALSE(tokens.read());
}

// The keyring cannot remove its locked item: the sign-out holds all the same, a session
// written meanwhile is the one read, and once unlocked the item is gone for good.
TEST_F(SecretServiceKeyring, ASignOutWhileLockedHoldsOnceUnlocked)
{
    const auto secrets = std::make_shared<SecretServiceBackend>();
    const TokenStore tokens = this->tokens(secrets);
    tokens.write(QStringLiteral("tok-signed-in"));
    ASSERT_EQ(keyring.lockLogin(), QString());

    tokens.clear();
    EXPECT_EQ(tokens.read(), std::nullopt);
    tokens.write(QStringLiteral("tok-anonymous"));
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-anonymous"));

    ASSERT_EQ(keyring.unlockLogin(), QString());
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-anonymous"));
    EXPECT_EQ(secrets->lookup(tokens.service()).status, Status::NotFound);
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-anonymous"));
}

// A stopped keyring daemon still holds the item: it is no absence, the file left by an
// earlier refused write is not read, and the keyring's answering again is announced.
TEST_F(SecretServiceKeyring, AStoppedKeyringIsNoAbsenceUntilItAnswers)
{
    const auto secrets = std::make_shared<SecretServiceBackend>(std::chrono::milliseconds(500));
    const TokenStore tokens = this->tokens(secrets);
    tokens.write(QStringLiteral("tok-kept"));
    QFile orphan(tokens.fallbackPath());
    ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
    orphan.write("tok-orphan");
    orphan.close();
    std::atomic<int> announced{0};
    const std::shared_ptr<void> watch = secrets->watchChanges([&] { ++announced; });

    ASSERT_TRUE(keyring.stop());
    EXPECT_EQ(secrets->lookup(tokens.service()).status, Status::Silent);
    EXPECT_THROW(tokens.read(), SyncError);
    EXPECT_TRUE(QFile::exists(tokens.fallbackPath()));
    EXPECT_EQ(announced.load(), 0);

    keyring.resume();
    EXPECT_TRUE(eventually([&] { return announced.load() > 0; }));
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-kept"));
    EXPECT_FALSE(QFile::exists(tokens.fallbackPath()));
}

// Owns the secret service's name on the bus and never answers, like a service that hangs.
class SilentSecretService : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

class SecretServiceSilent : public PrivateBus
{
protected:
    void SetUp() override
    {
        PrivateBus::SetUp();
        if (IsSkipped())
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(
            bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
    }

    // The bus is left without a secret service for the tests that follow.
    void TearDown() override
    {
        if (IsSkipped())
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    }

    SilentSecretService silent;
};

TEST_F(SecretServiceSilent, CallsEndAtTheirTimeLimitAndTheFileTakesOver)
{
    // The bus itself would wait 25 s for an answer; the limit is far below that.
    const auto limit = std::chrono::milliseconds(300);
    const auto secrets = std::make_shared<SecretServiceBackend>(limit);
    QElapsedTimer elapsed;
    elapsed.start();

    EXPECT_EQ(secrets->lookup(QStringLiteral("clip.session.a.example")).status, Status::Silent);
    const SecretBackend::Written written =
        secrets->store(QStringLiteral("clip.session.a.example"), "t");
    EXPECT_FALSE(written.stored);

    const TokenStore tokens = this->tokens(secrets);
    EXPECT_THROW(tokens.read(), SyncError) << "a service that does not answer may hold it";
    tokens.write(QStringLiteral("tok-file"));
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-file"));
    EXPECT_TRUE(QFile::exists(tokens.fallbackPath()));
    EXPECT_LT(elapsed.elapsed(), 15'000);
}

// A keyring that answers, but with an error or with a session of no use: the token is kept,
// the service is asked only when a caller asks, and nothing announces it answering again.
// Secret services that are there and refuse, served by a stub on this thread's event loop:
// lookups run on another thread meanwhile.
class SecretServiceRefusing : public PrivateBus
{
protected:
    static Status lookedUp(SecretServiceBackend &secrets)
    {
        std::future<SecretBackend::Lookup> lookup = std::async(std::launch::async, [&secrets] {
            return secrets.lookup(QStringLiteral("clip.session.a.example"));
        });
        EXPECT_TRUE(eventually(
            [&] { return lookup.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return lookup.get().status;
    }
};

TEST_F(SecretServiceRefusing, AKeyringThatRefusesIsAskedOnlyWhenACallerAsks)
{
    for (const StubSecretService::Form form :
         {StubSecretService::Form::ErrorsEverything, StubSecretService::Form::RefusesSessions,
          StubSecretService::Form::GarblesSessions}) {
        SCOPED_TRACE(int(form));
        const StubSecretService stub(form);
        ASSERT_TRUE(stub.registered());
        const auto secrets = std::make_shared<SecretServiceBackend>();
        std::atomic<int> announced{0};
        const std::shared_ptr<void> watch = secrets->watchChanges([&] { ++announced; });

        EXPECT_EQ(lookedUp(*secrets), Status::Silent);
        EXPECT_EQ(lookedUp(*secrets), Status::Silent);

        // Each lookup connects, reading the service's properties, and opens one session;
        // nothing else reaches the service.
        QStringList calls = stub.calls();
        EXPECT_EQ(calls.removeAll(QStringLiteral("OpenSession")), 2);
        calls.removeAll(QStringLiteral("GetAll"));
        EXPECT_TRUE(calls.isEmpty()) << calls.join(u' ').toStdString();
        EXPECT_EQ(announced.load(), 0);
    }
}

// A keyring that reads its properties out but never opens a session has not answered again:
// the question that waits for it stays unanswered, and no caller is told otherwise.
TEST_F(SecretServiceRefusing, AKeyringThatHangsOnSessionsIsNotTakenForAnsweringAgain)
{
    const StubSecretService stub(StubSecretService::Form::HangsOnSessions);
    ASSERT_TRUE(stub.registered());
    const auto secrets = std::make_shared<SecretServiceBackend>(std::chrono::milliseconds(300));
    std::atomic<int> announced{0};
    const std::shared_ptr<void> watch = secrets->watchChanges([&] { ++announced; });

    EXPECT_EQ(lookedUp(*secrets), Status::Silent);
    // The lookup's two calls, then the question that waits for an answer after the silence;
    // a later lookup waits for the worker to have heard whatever came back for it.
    ASSERT_TRUE(eventually([&] { return stub.calls().size() >= 3; }));
    EXPECT_EQ(lookedUp(*secrets), Status::Silent);
    EXPECT_EQ(lookedUp(*secrets), Status::Silent);

    EXPECT_EQ(announced.load(), 0);
}

// A bus without a secret service: there is nothing to wait for, and the file is the store.
using SecretServiceMissing = PrivateBus;

TEST_F(SecretServiceMissing, TheFileIsTheStore)
{
    const auto secrets = std::make_shared<SecretServiceBackend>();
    EXPECT_EQ(secrets->lookup(QStringLiteral("clip.session.a.example")).status, Status::NoService);
    const TokenStore tokens = this->tokens(secrets);
    EXPECT_EQ(tokens.read(), std::nullopt);
    tokens.write(QStringLiteral("tok-file"));
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-file"));
}

} // namespace
