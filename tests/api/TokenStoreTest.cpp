/*
 * Tests TokenStore, which keeps a session token in a keyring reached through FakeSecrets and falls
 * back to a hidden file in a data folder, with a sign-out mark in an INI settings file. It then
 * tests DeviceID::resolve. Each test gets a fresh temporary root, and store() builds a new
 * TokenStore per call on the same keyring, folder and settings. So what a test sees has been kept
 * there, not in the object. FakeSecrets flags (missing, locked, silent, refuseWrites) switch the
 * keyring's failures between steps.
 */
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
    // Only the host goes into the name: port, path and user info are dropped. A URL without a
    // host, such as a file URL or a bare word, gives "default".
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

// The SyncError the read throws, if any.
std::optional<SyncError> readFailure(const TokenStore &tokens)
{
    try {
        // Returns nullopt when read succeeds, whether or not it found a token.
        tokens.read();
    } catch (const SyncError &error) {
        return error;
    }
    return std::nullopt;
}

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
        return TokenStore(QUrl(QString::fromUtf8(base)), secrets, dataFolder(), settingsFile());
    }
    // Two levels under the root, so tests can check that the parent made for it is narrowed too.
    QString dataFolder() const { return root.path() + QStringLiteral("/share/Clip"); }
    QString settingsFile() const { return root.path() + QStringLiteral("/settings.ini"); }

    // A fallback file left by an earlier refused write, nothing else noted.
    void plantFile(const QByteArray &content) const
    {
        QDir().mkpath(dataFolder());
        QFile file(store().fallbackPath());
        // A failed ASSERT here returns from this helper only, not from the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    bool endMarked() const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).contains(store().endedKey());
    }

    // Shared by every TokenStore a test makes, so flags set on it apply to all of them.
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    QTemporaryDir root;
};

TEST_F(TokenStoreTest, HostsShareATokenWhateverThePortOrPath)
{
    store("https://clip.example:8443/a").write(QStringLiteral("tok"));
    // Port 8443 and path /a share the token with the default port and path /b/.
    EXPECT_EQ(store("https://clip.example/b/").read(), QStringLiteral("tok"));
    EXPECT_FALSE(store("https://other.example").read());
}

TEST_F(TokenStoreTest, RefusedWriteGoesToAPrivateFile)
{
    secrets->refuseWrites = true;
    store().write(QStringLiteral("tok-file"));

    // The file is the service name with a leading dot, so it is hidden, and it must be the only
    // file in the folder.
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
    // The mode is 0705 before the write; the refused write narrows it to 0700.
    QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    secrets->refuseWrites = true;
    store().write(QStringLiteral("tok"));
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
}

// Once the keyring gives its item, a file left by a refused write is older and goes.
TEST_F(TokenStoreTest, AnItemTheKeyringGivesRemovesAnOlderFile)
{
    secrets->refuseWrites = true;
    store().write(QStringLiteral("old"));
    secrets->refuseWrites = false;
    store().write(QStringLiteral("new"));
    EXPECT_FALSE(QFile::exists(store().fallbackPath()));
    EXPECT_FALSE(endMarked());
    EXPECT_EQ(store().read(), QStringLiteral("new"));

    // Planted after the keyring holds an item, the file is removed on read and the item is
    // returned.
    plantFile("orphan");
    EXPECT_EQ(store().read(), QStringLiteral("new"));
    EXPECT_FALSE(QFile::exists(store().fallbackPath()));
}

TEST_F(TokenStoreTest, WithoutASecretServiceTheFileIsTheStore)
{
    secrets->missing = true;
    store().write(QStringLiteral("tok-file"));
    EXPECT_EQ(store().read(), QStringLiteral("tok-file"));
    // With no service, clear() removes the file and read() then finds nothing.
    store().clear();
    EXPECT_FALSE(store().read());
}

// The item is there, only out of reach: no absence, and the file, which may be older, is not
// read.
TEST_F(TokenStoreTest, ALockedOrSilentKeyringIsNoAbsence)
{
    plantFile("tok-file");
    secrets->items.insert(store().service(), "in-keyring");
    secrets->locked = true;
    EXPECT_EQ(readFailure(store()), SyncError::keyringLocked());
    secrets->locked = false;
    secrets->silent = true;
    EXPECT_EQ(readFailure(store()), SyncError::keyringSilent());
    // Neither failure removes the file.
    EXPECT_TRUE(QFile::exists(store().fallbackPath()));
    secrets->silent = false;
    EXPECT_EQ(store().read(), QStringLiteral("in-keyring"));
}

// Signed out while the keyring cannot remove the item: the sign-out holds. The file is the
// store meanwhile, a session written there is read, and when the keyring gives the item
// again, the item goes and then the mark.
class SignOutOutOfReach : public TokenStoreTest,
                          public testing::WithParamInterface<bool FakeSecrets::*>
{};

TEST_P(SignOutOutOfReach, HoldsUntilTheKeyringAnswersAndThenRemovesTheItem)
{
    store().write(QStringLiteral("signed-in"));
    (*secrets).*GetParam() = true;
    store().clear();
    EXPECT_TRUE(endMarked());
    // The mark wins over the item still in the keyring.
    EXPECT_EQ(store().read(), std::nullopt);

    store().write(QStringLiteral("anonymous"));
    EXPECT_EQ(store().read(), QStringLiteral("anonymous"));

    (*secrets).*GetParam() = false;
    // With the keyring reachable again, this read removes the item and the mark and still returns
    // the session from the file.
    EXPECT_EQ(store().read(), QStringLiteral("anonymous"));
    EXPECT_FALSE(secrets->items.contains(store().service()));
    EXPECT_FALSE(endMarked());
    EXPECT_EQ(store().read(), QStringLiteral("anonymous"));
}

INSTANTIATE_TEST_SUITE_P(Keyring, SignOutOutOfReach,
                         testing::Values(&FakeSecrets::locked, &FakeSecrets::silent));

TEST_F(TokenStoreTest, ASignInTheKeyringTakesEndsTheMark)
{
    store().write(QStringLiteral("old"));
    secrets->locked = true;
    store().clear();
    secrets->locked = false;
    // A write the keyring takes stores the item and drops the mark.
    store().write(QStringLiteral("new"));
    EXPECT_FALSE(endMarked());
    EXPECT_EQ(secrets->items.value(store().service()), "new");
    EXPECT_EQ(store().read(), QStringLiteral("new"));
}

TEST_F(TokenStoreTest, EmptyFileIsNoTokenButEmptyItemIsOne)
{
    QDir().mkpath(dataFolder());
    QFile file(store().fallbackPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(store().read());

    secrets->items.insert(store().service(), QByteArray());
    // The file is still there, so the item is read first, and an empty item is an empty token, not
    // an absent one.
    EXPECT_EQ(store().read(), QString());
}

TEST_F(TokenStoreTest, FileThatIsNotUtf8IsNoToken)
{
    QDir().mkpath(dataFolder());
    QFile file(store().fallbackPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 0xff cannot occur in UTF-8, so this content gives no token.
    file.write("tok\xff");
    file.close();
    EXPECT_FALSE(store().read());
}

TEST_F(TokenStoreTest, ClearForgetsBothAndNeverFails)
{
    // Clearing an empty store must not throw.
    store().clear();
    secrets->refuseWrites = true;
    store().write(QStringLiteral("file"));
    secrets->items.insert(store().service(), "item");
    store().clear();
    EXPECT_FALSE(store().read());
    EXPECT_FALSE(QFile::exists(store().fallbackPath()));
    EXPECT_TRUE(secrets->items.isEmpty());
    EXPECT_FALSE(endMarked());
}

TEST_F(TokenStoreTest, FallbackFileIsNotFollowedThroughALink)
{
    QDir().mkpath(dataFolder());
    QFile target(root.path() + QStringLiteral("/elsewhere"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("planted");
    target.close();
    // The fallback path is a link to a file outside the folder; read() gives no token through it.
    ASSERT_TRUE(QFile::link(target.fileName(), store().fallbackPath()));
    EXPECT_FALSE(store().read());

    secrets->refuseWrites = true;
    store().write(QStringLiteral("tok"));
    // The refused write replaces the link with a file of its own and leaves the link's target
    // unchanged.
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
    // resolve() makes a UUID on the first call, stores it under defaultsKey, and returns the
    // stored one after that.
    EXPECT_FALSE(QUuid::fromString(made).isNull());
    EXPECT_EQ(made, made.toLower());
    EXPECT_EQ(settings.value(DeviceID::defaultsKey).toString(), made);
    EXPECT_EQ(DeviceID::resolve(settings), made);
}

TEST_F(DeviceIDTest, StoredUpperCaseIsUsedUnchanged)
{
    settings.setValue(DeviceID::defaultsKey,
                      QStringLiteral("6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F"));
    // A valid stored value is returned as stored, not lowered.
    EXPECT_EQ(DeviceID::resolve(settings), QStringLiteral("6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F"));
}

TEST_F(DeviceIDTest, InvalidValueIsReplaced)
{
    settings.setValue(DeviceID::defaultsKey, QStringLiteral("not-a-uuid"));
    const QString made = DeviceID::resolve(settings);
    EXPECT_NE(made, QStringLiteral("not-a-uuid"));
    // A stored value that is not a UUID is replaced, and the new one is written back.
    EXPECT_EQ(settings.value(DeviceID::defaultsKey).toString(), made);
}

} // namespace
