#include "SyncTestSupport.h"
#include "common/TestBuild.h"

#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString address = u"ann@example.com"_s;

class SyncEngineTest : public testing::Test
{
protected:
    virtual QStringList serverArguments() const { return {}; }

    void SetUp() override
    {
        server = std::make_unique<ServerProcess>(serverArguments());
        ASSERT_TRUE(server->isRunning()) << server->errors().toStdString();
        a = std::make_unique<Device>(server->baseUrl());
        b = std::make_unique<Device>(server->baseUrl());
    }

    // Both libraries signed in to one account.
    void joinOneAccount()
    {
        signInByEmail(*a, *server, address);
        signInByEmail(*b, *server, address);
        a->start();
        b->start();
    }

    static std::optional<Clip> find(Device &device, const QUuid &id)
    {
        return device.store->clip(id);
    }

    // The clips the server holds, of every account.
    qint64 clipsOnServer() const
    {
        const auto database =
            Database::openFile(QDir(server->dataFolder()).filePath(u"server.sqlite"_s));
        return database->read([](Connection &db) {
            return *db.firstRow(u"SELECT count(*) AS n FROM clip"_s, {},
                                [](const Row &row) { return row.integer(u"n"_s); });
        });
    }

    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
};

class FilingSync : public SyncEngineTest
{
protected:
    // Long enough for both libraries to sync before the server files the clip, also on a
    // busy machine.
    QStringList serverArguments() const override
    {
        return {u"--filer-delay"_s, QString::number(TestBuild::scaledMs(4000))};
    }
};

TEST_F(FilingSync, ClipArrivesInTheOtherLibraryFiledByTheServer)
{
    joinOneAccount();
    const Clip clip =
        a->addText(u"https://example.org/essay"_s, [](Clip &c) { c.kind = ClipKind::Url; });
    a->syncNow();
    b->syncNow();
    const std::optional<Clip> pending = find(*b, clip.id);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->aiState, AIState::Pending);

    ASSERT_TRUE(eventually([&] {
        b->syncNow();
        const std::optional<Clip> filed = find(*b, clip.id);
        return filed && filed->aiState == AIState::Done;
    }));
    const Clip filed = *find(*b, clip.id);
    EXPECT_EQ(filed.collection, Collection::Read);
    EXPECT_TRUE(filed.title.has_value());
    EXPECT_FALSE(filed.tags.isEmpty());
    EXPECT_EQ(filed.text, clip.text);
}

TEST_F(SyncEngineTest, DirtyClipsGoUpInBatchesOfTwoHundredAndDeletionsTravel)
{
    signInByEmail(*a, *server, address);
    signInByEmail(*b, *server, address);
    QList<QUuid> first;
    for (int i = 0; i < 450; ++i)
        first.append(a->addText(u"clip number %1"_s.arg(i)).id);
    QList<qsizetype> batches;
    QObject::connect(a->engine.get(), &SyncEngine::pushSent, a->engine.get(),
                     [&batches](const QList<QUuid> &ids) { batches.append(ids.size()); });
    a->start();
    EXPECT_EQ(batches, (QList<qsizetype>{200, 200, 50}));

    b->start();
    EXPECT_TRUE(find(*b, first[449]));
    a->store->deleteClip(first[0]);
    a->syncNow();
    b->syncNow();
    const std::optional<Clip> tombstone = find(*b, first[0]);
    ASSERT_TRUE(tombstone);
    EXPECT_TRUE(tombstone->deletedAt.has_value());
}

TEST_F(SyncEngineTest, EditMadeWhileItsBatchIsOnTheWayGoesUpNext)
{
    signInByEmail(*a, *server, address);
    const Clip clip = a->addText(u"first draft"_s);
    int batchesWithClip = 0;
    QObject::connect(
        a->engine.get(), &SyncEngine::pushSent, a->engine.get(),
        [&](const QList<QUuid> &ids) {
            if (!ids.contains(clip.id) || ++batchesWithClip > 1)
                return;
            // The batch has been read: this edit is newer than the copy on its way.
            a->store->update(clip.id, [](Clip &c) { c.note = u"edited in flight"_s; });
        },
        Qt::DirectConnection);
    a->start();
    EXPECT_EQ(batchesWithClip, 2) << "the edited clip stays dirty and goes in the next batch";
    EXPECT_TRUE(a->store->outbox(200, true).isEmpty());

    signInByEmail(*b, *server, address);
    b->start();
    EXPECT_EQ(find(*b, clip.id)->note, u"edited in flight"_s);
}

QString savePicture(const Device &device, const QString &name, const QColor &colour)
{
    QDir().mkpath(device.imagesFolder());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(device.imagesFolder()).filePath(name);
    image.save(path, "png");
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

Clip addPicture(Device &device, int number)
{
    const QString location =
        savePicture(device, u"pic-%1.png"_s.arg(number), QColor::fromHsv(number * 10, 200, 200));
    return device.addText(u"Image · 64×48\n\npicture %1"_s.arg(number), [&](Clip &c) {
        c.kind = ClipKind::Image;
        c.aiState = AIState::Pending;
        c.imageURL = location;
        c.contentHash = ContentHash::ofText(location);
    });
}

TEST_F(SyncEngineTest, PicturesTravelTwentyAtATimeEachWay)
{
    signInByEmail(*a, *server, address);
    QList<QUuid> pictures;
    for (int i = 0; i < 25; ++i)
        pictures.append(addPicture(*a, i).id);
    QList<QUuid> uploaded;
    QObject::connect(a->engine.get(), &SyncEngine::pictureUploaded, a->engine.get(),
                     [&uploaded](const QUuid &id) { uploaded.append(id); });
    a->start();
    EXPECT_EQ(uploaded.size(), 20);
    a->syncNow();
    EXPECT_EQ(uploaded.size(), 25);

    signInByEmail(*b, *server, address);
    QList<QUuid> downloaded;
    QObject::connect(b->engine.get(), &SyncEngine::pictureDownloaded, b->engine.get(),
                     [&downloaded](const QUuid &id) { downloaded.append(id); });
    b->start();
    EXPECT_EQ(downloaded.size(), 20);
    b->syncNow();
    ASSERT_EQ(downloaded.size(), 25);

    const Clip arrived = *find(*b, pictures[3]);
    const QUrl location(arrived.imageURL.value_or(QString()));
    ASSERT_TRUE(location.isLocalFile()) << qPrintable(arrived.imageURL.value_or(QString()));
    EXPECT_EQ(QFileInfo(location.toLocalFile()).dir().absolutePath(),
              QDir(b->imagesFolder()).absolutePath());
    EXPECT_EQ(QFileInfo(location.toLocalFile()).fileName(), arrived.contentHash + u".jpg"_s);
    QImage picture;
    ASSERT_TRUE(picture.load(location.toLocalFile()));
    EXPECT_EQ(picture.size(), QSize(64, 48));
}

TEST_F(SyncEngineTest, DownloadedPictureIsNamedOnlyByAWellFormedHash)
{
    signInByEmail(*a, *server, address);
    Clip picture = addPicture(*a, 2);
    a->store->applyRemote(
        [&] {
            Clip odd = picture;
            odd.contentHash = u"../../escaped"_s;
            return odd;
        }(),
        QDateTime::currentDateTimeUtc());
    a->store->update(picture.id, [](Clip &) {});
    a->start();
    a->syncNow();

    signInByEmail(*b, *server, address);
    b->start();
    const QString location = QUrl(find(*b, picture.id)->imageURL.value_or(QString())).toLocalFile();
    EXPECT_EQ(QFileInfo(location).fileName(),
              picture.id.toString(QUuid::WithoutBraces) + u".jpg"_s);
    EXPECT_EQ(QFileInfo(location).absolutePath(), QDir(b->imagesFolder()).absolutePath());
    EXPECT_FALSE(QFile::exists(QDir(b->folder.path()).filePath(u"escaped.jpg"_s)));
}

TEST_F(SyncEngineTest, MissingServerPictureIsTriedAgainLater)
{
    signInByEmail(*a, *server, address);
    const Clip picture = addPicture(*a, 1);
    a->start();
    const auto serverDatabase =
        Database::openFile(QDir(server->dataFolder()).filePath(u"server.sqlite"_s));
    serverDatabase->write([](Connection &db) { db.execute(u"DELETE FROM picture"_s); });

    signInByEmail(*b, *server, address);
    int downloads = 0;
    QObject::connect(b->engine.get(), &SyncEngine::pictureDownloaded, b->engine.get(),
                     [&] { ++downloads; });
    b->start();
    EXPECT_EQ(downloads, 0);
    EXPECT_TRUE(find(*b, picture.id)->imageURL.value_or(QString()).startsWith(u"media:"_s))
        << "the clip keeps its server reference";
    EXPECT_EQ(b->engine->lastError(), std::nullopt) << "a picture never fails the pass";
}

// Deleting a picture here lets its file go; a later edit from a device that had not heard
// of the deletion brings the clip back, and its picture with it, from the server's copy.
TEST_F(SyncEngineTest, PictureOfAClipBroughtBackIsDownloadedAgain)
{
    joinOneAccount();
    const Clip picture = addPicture(*a, 4);
    a->syncNow();
    b->syncNow();
    ASSERT_TRUE(find(*b, picture.id)->imageURL.value_or(QString()).startsWith(u"file:"_s));
    const QString removed = QUrl(*picture.imageURL).toLocalFile();

    a->store->deleteClip(picture.id);
    ASSERT_FALSE(QFile::exists(removed));
    b->store->update(picture.id, [](Clip &c) { c.pinned = true; });
    a->syncNow();
    b->syncNow();
    a->syncNow();

    const Clip back = *find(*a, picture.id);
    EXPECT_FALSE(back.deletedAt);
    EXPECT_TRUE(back.pinned);
    const QUrl location(back.imageURL.value_or(QString()));
    ASSERT_TRUE(location.isLocalFile()) << qPrintable(back.imageURL.value_or(QString()));
    EXPECT_EQ(QFileInfo(location.toLocalFile()).fileName(), picture.contentHash + u".jpg"_s);
    QImage drawn;
    ASSERT_TRUE(drawn.load(location.toLocalFile()));
    EXPECT_EQ(drawn.size(), QSize(64, 48));
}

TEST_F(SyncEngineTest, AccountChangePushesTheWholeLibraryAgainButNoPictureTwice)
{
    a->start();
    const Clip plain = a->addText(u"made before sign-in"_s);
    a->addText(u"482913"_s, [](Clip &c) {
        c.sensitive = SensitiveReason::Otp;
        c.aiState = AIState::LocalOnly;
    });
    a->addText(u"/home/ann/report.pdf"_s, [](Clip &c) { c.kind = ClipKind::File; });
    const Clip removed = a->addText(u"removed"_s);
    a->store->deleteClip(removed.id);
    addPicture(*a, 7);
    int uploads = 0;
    QObject::connect(a->engine.get(), &SyncEngine::pictureUploaded, a->engine.get(),
                     [&] { ++uploads; });
    a->syncNow();
    a->syncNow();
    ASSERT_EQ(uploads, 1);

    QList<QUuid> pushed;
    QObject::connect(a->engine.get(), &SyncEngine::pushSent, a->engine.get(),
                     [&pushed](const QList<QUuid> &ids) { pushed.append(ids); });
    // The pass the sign-in starts may already have run here, so the reset cursor shows in
    // what is pushed again rather than in the stored value.
    signInByEmail(*a, *server, address);
    a->syncNow();
    EXPECT_EQ(pushed.size(), 3) << "plain, the tombstone and the picture's record";
    EXPECT_TRUE(pushed.contains(plain.id));
    EXPECT_TRUE(pushed.contains(removed.id));
    a->syncNow();
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(a->store->meta(u"sync.owner"_s), a->engine->account()->userId);
}

TEST_F(SyncEngineTest, ChangeNoticeStartsAPass)
{
    joinOneAccount();
    // Connected (its pings have started) and past the pass that the greeting asks for.
    ASSERT_TRUE(
        eventually([&] { return b->clock->requestedWaits().contains(25s) && b->passes >= 2; }));
    const int before = b->passes;
    const Clip clip = a->addText(u"announced"_s);
    a->syncNow();
    ASSERT_TRUE(eventually([&] { return find(*b, clip.id).has_value(); }));
    EXPECT_TRUE(eventually([&] { return b->passes > before; }))
        << "only the notice could have woken the other library";
}

TEST_F(SyncEngineTest, SignInSignOutAndDeletionResetTheSyncState)
{
    a->addText(u"kept"_s);
    settled(a->engine->ensureSessionPublic());
    a->store->setMeta(u"sync.cursor"_s, u"42"_s);
    a->store->setMeta(u"sync.owner"_s, u"someone"_s);
    const auto expectReset = [this](const char *step) {
        EXPECT_EQ(a->store->meta(u"sync.cursor"_s), u"0"_s) << step;
        EXPECT_EQ(a->store->meta(u"sync.owner"_s), QString()) << step;
    };
    signInByEmail(*a, *server, address);
    expectReset("sign-in");
    // The account that signed in is known as the answer arrives, not a pass later.
    ASSERT_TRUE(a->engine->account());
    EXPECT_EQ(a->engine->account()->email, address);
    EXPECT_FALSE(a->engine->account()->anonymous);
    a->store->setMeta(u"sync.cursor"_s, u"7"_s);
    settled(a->engine->signOut());
    expectReset("sign-out");
    EXPECT_EQ(a->engine->account(), std::nullopt);

    signInByEmail(*a, *server, address);
    a->store->setMeta(u"sync.cursor"_s, u"9"_s);
    settled(a->engine->deleteAccount());
    EXPECT_TRUE(a->store->exportable().isEmpty()) << "the library is erased";
    expectReset("deletion");
    EXPECT_EQ(a->engine->account(), std::nullopt);
}

// The server deleted the account but the library here could not be erased: it stays on this
// computer, and neither the passes that follow nor those after a restart upload it to a new
// account.
TEST_F(SyncEngineTest, ALibraryKeptAfterItsAccountIsDeletedStaysOffTheServer)
{
    signInByEmail(*a, *server, address);
    a->addText(u"kept on this computer"_s);
    a->start();
    ASSERT_EQ(clipsOnServer(), 1);
    a->forbidDeletes();
    EXPECT_THROW(settled(a->engine->deleteAccount()), DatabaseError);
    EXPECT_EQ(a->store->exportable().size(), 1);

    a->syncNow();
    a->syncNow();
    EXPECT_EQ(clipsOnServer(), 0);
    a->makeEngine();
    a->start();
    a->syncNow();
    EXPECT_EQ(clipsOnServer(), 0) << "after a restart";
}

// The server refuses a copy too large for a pull page: it is no longer counted as sorting,
// stays on this device, and does not travel again; the copy beside it goes up.
TEST_F(SyncEngineTest, AClipTheServerRefusesStaysOnThisDeviceAndStopsSorting)
{
    const Clip huge = a->addText(QString(8 * 1024 * 1024, u'x'));
    const Clip small = a->addText(u"fits"_s);
    ASSERT_EQ(a->store->counts().value(u"_sorting"_s), 2);
    a->start();

    EXPECT_EQ(find(*a, huge.id)->aiState, AIState::LocalOnly);
    // The small one may be filed by now.
    const bool smallSorting = find(*a, small.id)->aiState == AIState::Pending;
    EXPECT_EQ(a->store->counts().value(u"_sorting"_s), smallSorting ? 1 : 0);
    EXPECT_EQ(clipsOnServer(), 1);
    EXPECT_TRUE(a->store->outbox(200, true).isEmpty());
    EXPECT_NE(find(*a, small.id)->aiState, AIState::LocalOnly);
}

// The server starts again on its data and port with a reserve above its disk's free space:
// a new clip waits on the device while the pass goes on to pull, so a pin made elsewhere
// arrives; once the server has room again the clip goes up.
TEST_F(SyncEngineTest, ANewClipWaitsWhileTheServerIsShortOfDiskAndChangesStillArrive)
{
    joinOneAccount();
    const Clip shared = a->addText(u"pinned on the other device"_s);
    a->syncNow();
    b->syncNow();
    ASSERT_TRUE(find(*b, shared.id));
    // The first server's folder holds the data, and stays until the test ends.
    std::vector<std::unique_ptr<ServerProcess>> stopped;
    restartServer(server, stopped, {u"--disk-reserve-mb"_s, u"100000000"_s});
    // Every pass of b from now on pushes the new clip before it pulls.
    const Clip waiting = b->addText(u"waits for room on the server"_s);

    a->store->update(shared.id, [](Clip &c) { c.pinned = true; });
    a->syncNow();
    b->syncNow();

    EXPECT_TRUE(find(*b, shared.id)->pinned);
    EXPECT_EQ(b->engine->lastError(), std::nullopt);
    EXPECT_EQ(b->store->outbox(200, true).size(), 1);
    restartServer(server, stopped, {u"--disk-reserve-mb"_s, u"0"_s});
    b->syncNow();
    a->syncNow();
    EXPECT_TRUE(b->store->outbox(200, true).isEmpty());
    EXPECT_TRUE(find(*a, waiting.id));
}

// The keyring holding the token is locked: passes wait without a new session of their own,
// the account stays, and its unlocking alone starts the pass that takes the clips up.
TEST_F(SyncEngineTest, ALockedKeyringHoldsPassesBackAndKeepsTheAccount)
{
    signInByEmail(*a, *server, address);
    a->start();
    const std::optional<AccountInfo> account = a->engine->account();
    ASSERT_TRUE(account);
    const QByteArray token = a->secrets->items.value(a->api.tokens().service());
    a->secrets->locked = true;

    a->addText(u"waits for the keyring"_s);
    a->syncNow();
    EXPECT_EQ(a->engine->lastError(), u"keyringLocked"_s);
    EXPECT_EQ(a->engine->account(), account);
    EXPECT_EQ(clipsOnServer(), 0);
    a->makeEngine();
    a->start();
    EXPECT_EQ(a->engine->lastError(), u"keyringLocked"_s) << "after a restart";
    EXPECT_EQ(a->secrets->items.value(a->api.tokens().service()), token);

    const int before = a->passes;
    a->secrets->unlock();
    ASSERT_TRUE(eventually([&] { return a->passes > before; }));
    EXPECT_EQ(a->engine->lastError(), std::nullopt);
    EXPECT_EQ(a->engine->account(), account);
    EXPECT_EQ(clipsOnServer(), 1);
}

TEST_F(SyncEngineTest, InstallRequestsOnlyForAWatchingSignedInAccount)
{
    a->start();
    settled(a->api.requestInstall(u"acme"_s, u"skills"_s));
    a->engine->watchInstallRequests();
    a->syncNow();
    EXPECT_TRUE(a->engine->pendingInstalls().isEmpty()) << "anonymous accounts get none";

    signInByEmail(*b, *server, address);
    b->start();
    settled(b->api.requestInstall(u"acme"_s, u"skills"_s));
    b->syncNow();
    EXPECT_TRUE(b->engine->pendingInstalls().isEmpty()) << "not watching yet";
    b->engine->watchInstallRequests();
    ASSERT_TRUE(eventually([&] { return !b->engine->pendingInstalls().isEmpty(); }));
    EXPECT_EQ(b->engine->pendingInstalls().first().repo, u"skills"_s);
}

TEST(ChangeListenerBackoff, DoublesUpToItsCapAndFallsBackAfterAMessage)
{
    using std::chrono::milliseconds;
    // A port bound where nothing listens: its connections are refused, and no other test's
    // server can take it until the server here starts.
    QTcpSocket refusing;
    ASSERT_TRUE(refusing.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const quint16 port = refusing.localPort();
    Device device(QUrl(u"http://127.0.0.1:%1"_s.arg(port)));
    device.engine->run(std::chrono::hours(1));
    const auto backoffs = [&device] {
        QList<milliseconds> waits;
        for (const milliseconds wait : device.clock->requestedWaits()) {
            if (wait >= 2s && wait <= 120s && wait != 25s && wait != 10s)
                waits.append(wait);
        }
        return waits;
    };
    ASSERT_TRUE(eventually([&] { return backoffs().size() >= 8; }, 60000));
    EXPECT_EQ(backoffs().mid(0, 8), (QList<milliseconds>{2s, 4s, 8s, 16s, 32s, 64s, 120s, 120s}));

    refusing.close();
    auto server =
        std::make_unique<ServerProcess>(QStringList{u"--listen"_s, u"127.0.0.1:%1"_s.arg(port)});
    ASSERT_TRUE(server->isRunning()) << server->errors().toStdString();
    const int passes = device.passes;
    ASSERT_TRUE(
        eventually([&] { return device.passes > passes && !device.engine->lastError(); }, 60000));
    const qsizetype waitsBefore = backoffs().size();
    server.reset();
    ASSERT_TRUE(eventually([&] { return backoffs().size() > waitsBefore; }, 60000));
    EXPECT_EQ(backoffs()[waitsBefore], 2s) << "a message on the last connection resets the wait";
}

// A keyring that keeps the token but cannot give it, and announces changes all the same:
// each announcement starts one pass, and the listener waits out its whole back-off, doubling,
// between attempts.
TEST(ChangeListenerBackoff, AKeyringAnnouncingChangesNeitherShortensNorResetsTheWait)
{
    using std::chrono::milliseconds;
    Device device(QUrl(u"http://127.0.0.1:9"_s));
    device.secrets->items.insert(device.api.tokens().service(), "tok-kept");
    device.secrets->silent = true;
    const auto backoffs = [&device] {
        QList<milliseconds> waits;
        for (const milliseconds wait : device.clock->requestedWaits()) {
            if (wait >= 2s && wait <= 120s && wait != 25s && wait != 10s)
                waits.append(wait);
        }
        return waits;
    };
    device.start();
    ASSERT_EQ(device.engine->lastError(), u"keyringSilent"_s);
    ASSERT_TRUE(eventually([&] { return backoffs().size() >= 2; }, 60000));

    const int passesBefore = device.passes;
    for (int announcement = 1; announcement <= 3; ++announcement) {
        device.secrets->announce();
        ASSERT_TRUE(eventually([&] { return device.passes >= passesBefore + announcement; }));
    }
    ASSERT_TRUE(eventually([&] { return backoffs().size() >= 7; }, 60000));
    EXPECT_EQ(backoffs().mid(0, 7), (QList<milliseconds>{2s, 4s, 8s, 16s, 32s, 64s, 120s}));
    EXPECT_EQ(device.passes, passesBefore + 3) << "one pass for each announcement";
}

TEST(SyncEngineShutdown, EngineDestroyedMidPassEndsItsWorkAndSettlesItsCallers)
{
    // A peer that takes every connection and never answers: passes and the listener wait.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (silent.nextPendingConnection())
            ++connections;
    });
    Device device(QUrl(u"http://127.0.0.1:%1"_s.arg(silent.serverPort())));
    device.api.tokens().write(u"token"_s);
    device.addText(u"waiting"_s);
    device.engine->run(std::chrono::hours(1));
    const QFuture<void> pass = device.engine->syncOnce();
    ASSERT_TRUE(eventually([&] { return connections >= 2 && device.started == 1; }));

    device.engine.reset();
    ASSERT_TRUE(pass.isFinished());
    EXPECT_THROW(QFuture<void>(pass).waitForFinished(), FutureCanceled);
    EXPECT_EQ(device.passes, 0);
}

} // namespace
