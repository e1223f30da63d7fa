#include "SyncTestSupport.h"
#include "api/ServerRelay.h"
#include "store/DatabaseError.h"

#include <QMutex>
#include <QSettings>
#include <QThread>
#include <QWaitCondition>

using namespace Qt::StringLiterals;

namespace {

const QString ann = u"ann@example.com"_s;
const QByteArray accountPath = "/api/account";

// A secret store that can stop the next token read made off the threads let through (the
// test's and the engine's, so on the thread that reads a call's token) until the gate opens.
class GatedSecrets : public FakeSecrets
{
public:
    Lookup lookup(const QString &service) override
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed && !m_through.contains(QThread::currentThread())) {
            m_closed = false;
            m_holding = true;
            // Bounded only so that a failed test cannot hang; open() tells if it passed.
            const QDeadlineTimer limit(TestBuild::scaledMs(60'000));
            while (m_holding && m_opened.wait(&m_mutex, limit)) {
            }
            m_holding = false;
        }
        lock.unlock();
        return FakeSecrets::lookup(service);
    }

    void holdNextRead(const QList<QThread *> &through)
    {
        const QMutexLocker lock(&m_mutex);
        m_through = through;
        m_closed = true;
    }

    bool holding() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_holding;
    }

    // Whether a read was still held, to go on now.
    bool open()
    {
        const QMutexLocker lock(&m_mutex);
        const bool held = m_holding;
        m_holding = false;
        m_opened.wakeAll();
        return held;
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_opened;
    QList<QThread *> m_through;
    bool m_closed = false;
    bool m_holding = false;
};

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

// A pass finds the lost session refused and forgets its token while the call asking for a code
// has read the token it is to carry but not yet sent it: the code is asked for under the new
// session that follows instead of failing for want of a token, and the sign-in works.
TEST_F(SessionEnd, ACodeAskedForAsAPassFindsTheSessionRefusedIsAskedForUnderTheNextSession)
{
    ServerRelay relay(server.baseUrl());
    const auto secrets = std::make_shared<GatedSecrets>();
    Device relayed(relay.base(), secrets);
    QThread *engineThread = nullptr;
    QObject::connect(
        relayed.engine.get(), &SyncEngine::accountChanged, relayed.engine.get(),
        [&] { engineThread = QThread::currentThread(); }, Qt::DirectConnection);
    settled(relayed.engine->syncOnce());
    ASSERT_TRUE(relayed.engine->account());
    settled(relayed.api.deleteAccount());

    relay.hold(accountPath, ServerRelay::Hold::Release);
    QFuture<void> pass = relayed.engine->syncOnce();
    ASSERT_TRUE(eventually([&] { return relay.waiting(accountPath) == 1; }));
    secrets->holdNextRead({QThread::currentThread(), engineThread});
    QFuture<void> asked = relayed.engine->sendCode(ann);
    ASSERT_TRUE(eventually([&] { return secrets->holding(); }));
    relay.release(accountPath);
    settled(pass);
    ASSERT_EQ(relayed.api.tokens().read(), std::nullopt);
    ASSERT_TRUE(secrets->open());

    settled(asked);
    settled(relayed.engine->signIn(ann, mailedCode(server, ann)));
    ASSERT_TRUE(relayed.engine->account());
    EXPECT_EQ(relayed.engine->account()->email, ann);
}

// The code was mailed, then a pass found the session lost and forgot its token before any
// new one was made: the sign-in makes the session it goes under instead of failing.
TEST_F(SessionEnd, ASignInAfterAPassForgotTheRefusedTokenGoesUnderANewSession)
{
    settled(device.engine->syncOnce());
    settled(device.engine->sendCode(ann));
    const QString code = mailedCode(server, ann);
    settled(device.api.deleteAccount());
    settled(device.engine->syncOnce());
    ASSERT_EQ(device.api.tokens().read(), std::nullopt);

    settled(device.engine->signIn(ann, code));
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
