#include "api/SecretServiceBackend.h"
#include "api/TokenStore.h"
#include "common/QtPrinters.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    QTemporaryDir folder;
};

using SecretServiceKeyring = PrivateBus;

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
    const TokenStore tokens(QUrl(QStringLiteral("https://clip.example:8443")),
                            std::make_shared<SecretServiceBackend>(), folder.path());
    tokens.write(QStringLiteral("tok-ß-1"));
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-ß-1"));
    EXPECT_FALSE(QFile::exists(tokens.fallbackPath()));
    tokens.clear();
    EXPECT_FALSE(tokens.read());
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

    SilentSecretService silent;
};

TEST_F(SecretServiceSilent, CallsEndAtTheirTimeLimitAndTheFileTakesOver)
{
    // The bus itself would wait 25 s for an answer; the limit is far below that.
    const auto limit = std::chrono::milliseconds(300);
    const auto secrets = std::make_shared<SecretServiceBackend>(limit);
    QElapsedTimer elapsed;
    elapsed.start();

    EXPECT_EQ(secrets->lookup(QStringLiteral("clip.session.a.example")).status, Status::Failed);
    const SecretBackend::Written written =
        secrets->store(QStringLiteral("clip.session.a.example"), "t");
    EXPECT_FALSE(written.stored);

    const TokenStore tokens(QUrl(QStringLiteral("https://clip.example")), secrets, folder.path());
    tokens.write(QStringLiteral("tok-file"));
    EXPECT_EQ(tokens.read(), QStringLiteral("tok-file"));
    EXPECT_TRUE(QFile::exists(tokens.fallbackPath()));
    EXPECT_LT(elapsed.elapsed(), 15'000);
}

} // namespace
