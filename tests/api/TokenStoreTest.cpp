#include "api/TokenStore.h"

#include "FakeSecrets.h"
#include "api/DeviceID.h"
#include "api/SyncError.h"
#include "common/QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ServiceName : public testing::TestWithParam<std::pair<const char *, const char *>>
{};

TEST_P(ServiceName, IsTheHostAlone)
{
    EXPECT_EQ(TokenStore::serviceFor(QUrl(QString::fromUtf8(GetParam().first))),
              QString::fromUtf8(GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceName,
    testing::Values(std::pair{"https://clip.example", "clip.session.clip.example"},
                    std::pair{"https://clip.example:8443/v1/", "clip.session.clip.example"},
                    std::pair{"http://user:pw@clip.example:80/x", "clip.session.clip.example"},
                    std::pair{"http://127.0.0.1:4000", "clip.session.127.0.0.1"},
                    std::pair{"file:///srv/clip", "clip.session.default"},
                    std::pair{"clip-server", "clip.session.default"}));

mode_t modeOf(const QString &path)
{
    struct stat status
    {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

class TokenStoreTest : public testing::Test
{
protected:
    TokenStore store(const char *base = "https://clip.example") const
    {
        return TokenStore(QUrl(QString::fromUtf8(base)), secrets, dataFolder());
    }
    QString dataFolder() const { return root.path() + QStringLiteral("/share/Clip"); }

    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    QTemporaryDir root;
};

TEST_F(TokenStoreTest, HostsShareATokenWhateverThePortOrPath)
{
    store("https://clip.example:8443/a").write(QStringLiteral("tok"));
    EXPECT_EQ(store("https://clip.example/b/").read(), QStringLiteral("tok"));
    EXPECT_FALSE(store("https://other.example").read());
}

TEST_F(TokenStoreTest, RefusedWriteGoesToAPrivateFile)
{
    secrets->refuseWrites = true;
    store().write(QStringLiteral("tok-file"));

    const QString path = dataFolder() + QStringLiteral("/.clip.session.clip.example");
    EXPECT_EQ(store().fallbackPath(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "tok-file");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
    EXPECT_EQ(modeOf(root.path() + QStringLiteral("/share")), 0700u);
    EXPECT_EQ(store().read(), QStringLiteral("tok-file"));
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(TokenStoreTest, ExistingFolderIsNarrowedToItsOwner)
{
    QDir().mkpath(dataFolder());
    QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    secrets->refuseWrites = true;
    store().write(QStringLiteral("tok"));
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
}

TEST_F(TokenStoreTest, SecretStoreWinsOverAnOldFile)
{
    secrets->refuseWrites = true;
    store().write(QStringLiteral("old"));
    secrets->refuseWrites = false;
    store().write(QStringLiteral("new"));
    EXPECT_TRUE(QFile::exists(store().fallbackPath()));
    EXPECT_EQ(store().read(), QStringLiteral("new"));
}

TEST_F(TokenStoreTest, FailedLookupFallsBackToTheFile)
{
    secrets->refuseWrites = true;
    store().write(QStringLiteral("tok-file"));
    secrets->items.insert(store().service(), "in-keyring");
    secrets->failLookups = true;
    EXPECT_EQ(store().read(), QStringLiteral("tok-file"));
}

TEST_F(TokenStoreTest, ALockedItemIsNoAbsenceAndLeavesTheFileUnread)
{
    secrets->refuseWrites = true;
    store().write(QStringLiteral("tok-file"));
    secrets->items.insert(store().service(), "in-keyring");
    secrets->locked = true;
    EXPECT_THROW(store().read(), SyncError);
    secrets->locked = false;
    EXPECT_EQ(store().read(), QStringLiteral("in-keyring"));
}

TEST_F(TokenStoreTest, EmptyFileIsNoTokenButEmptyItemIsOne)
{
    QDir().mkpath(dataFolder());
    QFile file(store().fallbackPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(store().read());

    secrets->items.insert(store().service(), QByteArray());
    EXPECT_EQ(store().read(), QString());
}

TEST_F(TokenStoreTest, FileThatIsNotUtf8IsNoToken)
{
    QDir().mkpath(dataFolder());
    QFile file(store().fallbackPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("tok\xff");
    file.close();
    EXPECT_FALSE(store().read());
}

TEST_F(TokenStoreTest, ClearForgetsBothAndNeverFails)
{
    store().clear();
    secrets->refuseWrites = true;
    store().write(QStringLiteral("file"));
    secrets->items.insert(store().service(), "item");
    store().clear();
    EXPECT_FALSE(store().read());
    EXPECT_FALSE(QFile::exists(store().fallbackPath()));
    EXPECT_TRUE(secrets->items.isEmpty());
}

TEST_F(TokenStoreTest, FallbackFileIsNotFollowedThroughALink)
{
    QDir().mkpath(dataFolder());
    QFile target(root.path() + QStringLiteral("/elsewhere"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("planted");
    target.close();
    ASSERT_TRUE(QFile::link(target.fileName(), store().fallbackPath()));
    EXPECT_FALSE(store().read());

    secrets->refuseWrites = true;
    store().write(QStringLiteral("tok"));
    EXPECT_FALSE(QFileInfo(store().fallbackPath()).isSymLink());
    QFile planted(target.fileName());
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), "planted");
}

class DeviceIDTest : public testing::Test
{
protected:
    QTemporaryDir folder;
    QSettings settings{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
};

TEST_F(DeviceIDTest, MadeOnceInLowerCaseAndKept)
{
    const QString made = DeviceID::resolve(settings);
    EXPECT_FALSE(QUuid::fromString(made).isNull());
    EXPECT_EQ(made, made.toLower());
    EXPECT_EQ(settings.value(DeviceID::defaultsKey).toString(), made);
    EXPECT_EQ(DeviceID::resolve(settings), made);
}

TEST_F(DeviceIDTest, StoredUpperCaseIsUsedUnchanged)
{
    settings.setValue(DeviceID::defaultsKey,
                      QStringLiteral("6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F"));
    EXPECT_EQ(DeviceID::resolve(settings), QStringLiteral("6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F"));
}

TEST_F(DeviceIDTest, InvalidValueIsReplaced)
{
    settings.setValue(DeviceID::defaultsKey, QStringLiteral("not-a-uuid"));
    const QString made = DeviceID::resolve(settings);
    EXPECT_NE(made, QStringLiteral("not-a-uuid"));
    EXPECT_EQ(settings.value(DeviceID::defaultsKey).toString(), made);
}

} // namespace
