#include "SyncTestSupport.h"
#include "store/DatabaseError.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString ann = u"ann@example.com"_s;

// A device whose session the server refuses: its account was deleted on another device, or
// the server lost it.
class SessionEnd : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errors().toStdString(); }

    // The rows of a table of the server's, of every account.
    qint64 onServer(const QString &table) const
    {
        const auto database =
            Database::openFile(QDir(server.dataFolder()).filePath(u"server.sqlite"_s));
        return database->read([&](Connection &db) {
            return *db.firstRow(u"SELECT count(*) AS n FROM "_s + table, {},
                                [](const Row &row) { return row.integer(u"n"_s); });
        });
    }

    ServerProcess server;
    Device device{server.baseUrl()};
    Device phone{server.baseUrl()};
};

// Deleted on the phone: this device forgets the refused token and keeps its library, says
// why instead of failing, and sends nothing to any account, also after a restart. A
// sign-in from there works and takes the library to the account signed in to.
TEST_F(SessionEnd, ASignedInSessionTheServerEndedHoldsTheLibraryUntilASignIn)
{
    signInByEmail(device, server, ann);
    device.addText(u"kept on this device"_s);
    device.start();
    ASSERT_EQ(onServer(u"clip"_s), 1);
    signInByEmail(phone, server, ann);
    settled(phone.api.deleteAccount());
    const qint64 accounts = onServer(u"account"_s);

    device.syncNow();
    EXPECT_EQ(device.engine->hold(), SyncHold::SessionEnded);
    EXPECT_EQ(device.api.tokens().read(), std::nullopt);
    EXPECT_EQ(device.engine->account(), std::nullopt);
    EXPECT_EQ(device.engine->lastError(), std::nullopt);
    device.syncNow();
    device.makeEngine();
    device.start();
    device.syncNow();
    EXPECT_EQ(device.engine->hold(), SyncHold::SessionEnded) << "after a restart";
    EXPECT_EQ(onServer(u"account"_s), accounts);
    EXPECT_EQ(onServer(u"clip"_s), 0);
    EXPECT_EQ(device.store->exportable().size(), 1);

    signInByEmail(device, server, u"bea@example.com"_s);
    EXPECT_EQ(device.engine->hold(), SyncHold::None);
    device.syncNow();
    EXPECT_EQ(onServer(u"clip"_s), 1);
    EXPECT_EQ(device.engine->account()->email, u"bea@example.com"_s);
}

// The server lost the anonymous account: the device starts over with a new anonymous
// session that takes its library, and a sign-in works again.
TEST_F(SessionEnd, AnAnonymousSessionTheServerLostStartsOver)
{
    device.addText(u"on the lost account"_s);
    device.start();
    ASSERT_EQ(onServer(u"clip"_s), 1);
    const std::optional<QString> lost = device.api.tokens().read();
    settled(device.api.deleteAccount());
    ASSERT_EQ(onServer(u"clip"_s), 0);

    device.syncNow();
    EXPECT_TRUE(eventually([&] { return onServer(u"clip"_s) == 1; }));
    EXPECT_NE(device.api.tokens().read(), lost);
    EXPECT_EQ(device.engine->hold(), SyncHold::None);

    signInByEmail(device, server, ann);
    device.syncNow();
    ASSERT_TRUE(device.engine->account());
    EXPECT_EQ(device.engine->account()->email, ann);
}

// The sign-in form meets the refusal before any pass does: the session ends there as a pass
// would end it, and the code is asked for under a new session instead of failing.
TEST_F(SessionEnd, ASignInCodeIsAskedForUnderANewSessionWhenTheServerLostTheOld)
{
    device.start();
    ASSERT_TRUE(device.engine->account());
    settled(device.api.deleteAccount());

    settled(device.engine->sendCode(ann));
    settled(device.engine->signIn(ann, mailedCode(server, ann)));
    device.syncNow();
    ASSERT_TRUE(device.engine->account());
    EXPECT_EQ(device.engine->account()->email, ann);
}

// The account was deleted while the library's file refused every write, its own marks
// included: the library stays off the server after a restart with the file writable again,
// until the user signs in, which clears the hold in both places.
TEST_F(SessionEnd, ALibraryKeptByAnUnwritableFileStaysOffTheServerAfterARestart)
{
    signInByEmail(device, server, ann);
    device.addText(u"kept on this device"_s);
    device.start();
    ASSERT_EQ(onServer(u"clip"_s), 1);
    device.forbidWrites();
    EXPECT_THROW(settled(device.engine->deleteAccount()), DatabaseError);
    device.allowWrites();
    const qint64 accounts = onServer(u"account"_s);

    device.makeEngine();
    device.start();
    device.syncNow();
    EXPECT_EQ(device.engine->hold(), SyncHold::AccountDeleted);
    EXPECT_EQ(onServer(u"account"_s), accounts);
    EXPECT_EQ(onServer(u"clip"_s), 0);

    signInByEmail(device, server, ann);
    device.syncNow();
    EXPECT_EQ(onServer(u"clip"_s), 1);
    EXPECT_EQ(device.engine->hold(), SyncHold::None);
    EXPECT_FALSE(
        QSettings(device.settingsPath(), QSettings::IniFormat).contains(u"sync.libraryKept"_s));
}

} // namespace
