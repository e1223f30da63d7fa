#include "LibraryTestSupport.h"
#include "base/CrashReporter.h"
#include "library/ImageText.h"
#include "library/LibraryLists.h"
#include "library/LibraryNotErased.h"
#include "library/MeaningSearch.h"
#include "library/SyncState.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString address = u"ann@example.com"_s;

class LibraryModelServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
        library.makeModel(server.baseUrl());
        SyncEngine &engine = *library.model->sync();
        QObject::connect(&engine, &SyncEngine::passStarted, &engine, [this] { ++started; });
        QObject::connect(&engine, &SyncEngine::passFinished, &engine, [this] { ++finished; });
    }

    LibraryModel &m() { return *library.model; }

    void signIn()
    {
        settled(m().sendCode(address).future());
        settled(m().sync()->signIn(address, mailedCode(server, address)));
    }

    // Starts sync and waits for its first pass.
    void start()
    {
        m().startSync();
        ASSERT_TRUE(eventually([&] { return finished > 0 && finished == started; }));
    }

    // What the server holds for the account, as another client with the same token sees it.
    QHash<QString, WireClip> onServer()
    {
        const APIClient viewer(
            server.baseUrl(),
            ClientEnvironment{library.secrets, library.folder.path(), u"viewer"_s});
        QHash<QString, WireClip> clips;
        for (const WireClip &clip : settled(viewer.pull(0)).clips)
            clips.insert(clip.id, clip);
        return clips;
    }

    static QString wireId(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

    bool serverShows(const QUuid &id, const std::function<bool(const WireClip &)> &condition)
    {
        return eventually([&] {
            const QHash<QString, WireClip> clips = onServer();
            return clips.contains(wireId(id)) && condition(clips.value(wireId(id)));
        });
    }

    ServerProcess server;
    ModelFixture library;
    int started = 0;
    int finished = 0;
};

// Installs the clock before the model makes its engine.
class NudgedSync : public LibraryModelServerTest
{
protected:
    void SetUp() override
    {
        // The engine's short waits pass quickly; its interval never ends, so only wake-ups
        // start passes.
        library.syncClock->holdWaitsFrom(SyncState::syncInterval);
        ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
        library.model.reset();
        LibraryModel::Environment environment{
            .settings = &library.settings,
            .client = ClientEnvironment{library.secrets, library.folder.path(), u"mac"_s},
            .clock = *library.clock,
            .syncClock = *library.syncClock,
            .recognizer = recognizer,
        };
        library.model = std::make_unique<LibraryModel>(*library.store, server.baseUrl(),
                                                       std::move(environment));
        SyncEngine &engine = *library.model->sync();
        QObject::connect(&engine, &SyncEngine::passStarted, &engine, [this] { ++started; });
        QObject::connect(&engine, &SyncEngine::passFinished, &engine, [this] { ++finished; });
        QObject::connect(&engine, &SyncEngine::pushSent, &engine, [this](const QList<QUuid> &ids) {
            pushed.unite(QSet(ids.begin(), ids.end()));
        });
        QObject::connect(&engine, &SyncEngine::pictureUploaded, &engine,
                         [this](const QUuid &id) { uploaded.insert(id); });
    }

    // Runs an action and waits for the pass it asked for.
    void expectPassAfter(const char *what, const std::function<void()> &action)
    {
        const int before = started;
        action();
        EXPECT_TRUE(eventually([&] { return started > before && finished == started; })) << what;
    }

    static QByteArray png(Qt::GlobalColor colour)
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        image.save(&buffer, "PNG");
        return bytes;
    }

    std::shared_ptr<HeldRecognizer> recognizer = std::make_shared<HeldRecognizer>();
    // Every clip the engine sent and every picture it uploaded.
    QSet<QUuid> pushed;
    QSet<QUuid> uploaded;
};

TEST_F(NudgedSync, EachEditIsWrittenAndWakesSync)
{
    signIn();
    start();
    Clip clip;
    expectPassAfter("ingest", [&] {
        m().ingest(ModelFixture::textCopy(u"https://example.org/notes"_s));
        clip = *library.stored(ContentHash::ofText(u"https://example.org/notes"_s));
    });
    ASSERT_TRUE(serverShows(clip.id, [](const WireClip &) { return true; }));

    struct Edit
    {
        const char *name;
        std::function<void()> run;
        std::function<bool(const WireClip &)> onServer;
    };
    const QList<Edit> edits = {
        {"keep", [&] { m().keep(clip); }, [](const WireClip &) { return true; }},
        {"pin", [&] { m().togglePin(clip); }, [](const WireClip &c) { return c.pinned; }},
        {"read", [&] { m().setRead(clip, true); },
         [](const WireClip &c) { return c.readAt.has_value(); }},
        {"shelf", [&] { m().setShelf(clip, Collection::Ideas); },
         [](const WireClip &c) { return c.userCollection == u"ideas"_s; }},
        {"tags", [&] { m().setTags(clip, QStringList{u"later"_s}); },
         [](const WireClip &c) { return c.userTags == QStringList{u"later"_s}; }},
        {"note", [&] { m().setNote(clip, u"for Friday"_s); },
         [](const WireClip &c) { return c.note == u"for Friday"_s; }},
        {"delete", [&] { m().deleteClip(clip); },
         [](const WireClip &c) { return c.deletedAt.has_value(); }},
    };
    for (const Edit &edit : edits) {
        // The server keeps the later of two versions of a clip, and stamps its filing with
        // its own time, which a slow machine may have moved past the test's clock.
        library.clock->setNow(
            std::max(library.clock->now(), QDateTime::currentDateTimeUtc()).addSecs(1));
        expectPassAfter(edit.name, edit.run);
        EXPECT_TRUE(serverShows(clip.id, edit.onServer)) << edit.name;
    }
}

TEST_F(NudgedSync, SecretCopyIsStoredButNeverPushed)
{
    signIn();
    start();
    const QString secretText = u"key sk-proj-abcDEF123_ghiJKL456-mnoP"_s;
    m().ingest(ModelFixture::textCopy(secretText));
    expectPassAfter("plain copy", [&] { m().ingest(ModelFixture::textCopy(u"plain"_s)); });
    const Clip plain = *library.stored(ContentHash::ofText(u"plain"_s));
    const Clip secret = *library.stored(ContentHash::ofText(secretText));
    ASSERT_TRUE(serverShows(plain.id, [](const WireClip &) { return true; }));
    EXPECT_TRUE(secret.sensitive);
    EXPECT_FALSE(onServer().contains(wireId(secret.id)));
}

TEST_F(NudgedSync, SecretDrawnInAPictureNeverReachesTheServer)
{
    signIn();
    start();
    // Real pictures, so that the engine can upload the plain one.
    const QByteArray secretPng = png(Qt::darkRed);
    const QByteArray plainPng = png(Qt::darkGreen);
    recognizer->texts.insert(ContentHash::ofData(secretPng),
                             u"token ghp_abcdefghijklmnopqrstuvwxyz0123456789"_s);
    recognizer->texts.insert(ContentHash::ofData(plainPng), u"Lunch menu for Friday"_s);
    m().ingest(ModelFixture::imageCopy(secretPng));
    m().ingest(ModelFixture::imageCopy(plainPng));
    const QUuid secretId = library.stored(ContentHash::ofData(secretPng))->id;
    const QUuid plainId = library.stored(ContentHash::ofData(plainPng))->id;

    // Until its text is read, a picture may still turn out to hold a secret: it stays here.
    expectPassAfter("pictures waiting for their text", [&] { m().sync()->nudge(); });
    EXPECT_FALSE(pushed.contains(secretId));
    EXPECT_FALSE(pushed.contains(plainId));

    recognizer->release();
    ASSERT_TRUE(eventually([&] { return library.store->clip(secretId)->sensitive.has_value(); }));
    // The plain picture's text, written on the copies' worker, wakes sync by itself.
    ASSERT_TRUE(
        serverShows(plainId, [](const WireClip &c) { return c.text.contains(ImageText::marker); }));
    expectPassAfter("another nudge", [&] { m().sync()->nudge(); });
    EXPECT_TRUE(uploaded.contains(plainId));
    EXPECT_FALSE(pushed.contains(secretId));
    EXPECT_FALSE(uploaded.contains(secretId));
    EXPECT_FALSE(onServer().contains(wireId(secretId)));

    const Clip secret = *library.store->clip(secretId);
    const LibraryStore::PurgeResult purged =
        library.store->purgeExpiredSensitive(library.clock->now().addSecs(2 * 3600));
    EXPECT_EQ(purged.contentHashes, QStringList{secret.contentHash});
    EXPECT_FALSE(library.store->anyClipHasContentHash(secret.contentHash));
}

// The clock stands still: what arrives comes from the engine's own word.
TEST_F(LibraryModelServerTest, TheAccountArrivesAsTheEngineLearnsItAndIsCopiedAfterEachPass)
{
    start();
    ASSERT_TRUE(eventually([&] { return m().account().has_value(); }));
    EXPECT_TRUE(m().account()->anonymous);
    signIn();
    ASSERT_TRUE(eventually([&] { return m().account() && !m().account()->anonymous; }));
    EXPECT_EQ(m().account()->email, address);
    // The engine's state is copied again as each pass ends.
    m().setAccount(std::nullopt);
    m().sync()->nudge();
    EXPECT_TRUE(eventually([&] { return m().account().has_value(); }));

    settled(m().signOut().future());
    // Signed out: the engine may already have begun the fresh anonymous session.
    EXPECT_FALSE(m().account() && !m().account()->anonymous);
}

TEST_F(LibraryModelServerTest, ThreeQuickFilterChangesSendOneSearchByMeaning)
{
    signIn();
    // Another computer of the account puts the clips on the server; this library has
    // none of them, so every hit is a related clip.
    Device phone(server.baseUrl());
    signInByEmail(phone, server, address);
    phone.start();
    const Clip zebra = phone.addText(u"zebra crossing survey results"_s);
    const Clip alpine = phone.addText(u"alpine hiking checklist"_s);
    phone.syncNow();

    QSignalSpy relatedChanged(&m().meaningSearch(), &MeaningSearch::relatedChanged);
    for (const QString &query : {u"alp"_s, u"alpine hik"_s, u"zebra"_s})
        m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = query});
    library.clock->advance(MeaningSearch::searchDelay);
    ASSERT_TRUE(eventually([&] { return !m().related().isEmpty(); }));
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(relatedChanged.count(), 1);
    ASSERT_EQ(m().related().size(), 1);
    EXPECT_EQ(m().related().first().id, zebra.id);
    EXPECT_NE(m().related().first().id, alpine.id);

    // Two searchable characters empty the related clips at once; a scope change alone
    // keeps them.
    m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::pinned(), .query = u"zebra"_s});
    EXPECT_EQ(m().related().size(), 1);
    m().setFilter(
        LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = u"type:image ab"_s});
    EXPECT_TRUE(m().related().isEmpty());
}

TEST_F(LibraryModelServerTest, InstallRequestsAreAnsweredOnceDeclinedOrWhenTheSheetCloses)
{
    signIn();
    const APIClient phone(server.baseUrl(),
                          ClientEnvironment{library.secrets, library.folder.path(), u"phone"_s});
    settled(phone.requestInstall(u"ann"_s, u"skills"_s));
    settled(phone.requestInstall(u"bob"_s, u"tools"_s));
    const QList<InstallRequest> requests = settled(phone.pendingInstalls());
    ASSERT_EQ(requests.size(), 2);
    m().setInstallRequests(requests);

    m().resolve(requests.at(0), false);
    EXPECT_EQ(m().installTarget(), std::nullopt);
    EXPECT_TRUE(eventually([&] { return settled(phone.pendingInstalls()).size() == 1; }));

    int reruns = 0;
    m().onInstallSheetClosed = [&] { ++reruns; };
    m().resolve(requests.at(1), true);
    EXPECT_TRUE(m().installRequests().isEmpty());
    // The server's list has no promised order: the target is whichever was accepted.
    EXPECT_EQ(m().installTarget(), (SkillRepoRef{requests.at(1).owner, requests.at(1).repo}));
    EXPECT_EQ(settled(phone.pendingInstalls()).size(), 1);
    m().installSheetClosed(true);
    EXPECT_EQ(reruns, 1);
    EXPECT_TRUE(eventually([&] { return settled(phone.pendingInstalls()).isEmpty(); }));
}

// Requests of the network session still waiting for their answers.
qsizetype openRequests(const QNetworkAccessManager &session)
{
    const QList<QNetworkReply *> replies = session.findChildren<QNetworkReply *>();
    return std::count_if(replies.cbegin(), replies.cend(),
                         [](const QNetworkReply *reply) { return !reply->isFinished(); });
}

bool folderHoldsFileWith(const QString &folder, const QByteArray &content)
{
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(content))
            return true;
    }
    return false;
}

TEST_F(LibraryModelServerTest, StartingSyncMakesTheCrashReporterUploadToTheServer)
{
    signIn();
    m().startSync();
    const QByteArray report = R"({"signal": 11, "build": "library-model-test"})";
    CrashReporter::shared().didReceive({report});
    EXPECT_TRUE(eventually([&] { return folderHoldsFileWith(server.dataFolder(), report); }));
    CrashReporter::shared().setUpload({});
}

TEST_F(LibraryModelServerTest, DeletingTheAccountEmptiesTheLibrary)
{
    signIn();
    m().ingest(ModelFixture::imageCopy(QByteArray("\x89PNG\r\n\x1a\ngone")));
    ASSERT_TRUE(eventually([&] { return !m().clips().isEmpty(); }));
    QSignalSpy picturesErased(&m(), &LibraryModel::picturesErased);
    settled(m().deleteAccount().future());
    EXPECT_EQ(picturesErased.count(), 1);
    EXPECT_FALSE(QDir(library.imagesFolder()).exists());
    EXPECT_EQ(m().account(), std::nullopt);
    EXPECT_TRUE(eventually([&] { return m().clips().isEmpty(); }));
}

TEST_F(LibraryModelServerTest, AnAccountDeletedWhoseLibraryStaysIsForgottenAndSaysSo)
{
    signIn();
    m().ingest(ModelFixture::imageCopy(QByteArray("\x89PNG\r\n\x1a\nkept")));
    ASSERT_TRUE(eventually([&] { return !m().clips().isEmpty(); }));
    library.forbidDeletes();
    QSignalSpy picturesErased(&m(), &LibraryModel::picturesErased);
    EXPECT_THROW(settled(m().deleteAccount().future()), LibraryNotErased);
    EXPECT_EQ(picturesErased.count(), 0);
    EXPECT_EQ(m().account(), std::nullopt);
    EXPECT_TRUE(QDir(library.imagesFolder()).exists());
    EXPECT_EQ(library.store->exportable().size(), 1);
}

TEST_F(LibraryModelServerTest, AModelDestroyedWhileItsServerCallsWaitIsLeftAlone)
{
    signIn();
    const Clip filed = library.store->ingest(Clip{.id = SecureRandom::uuid(),
                                                  .createdAt = QDateTime::currentDateTimeUtc(),
                                                  .text = u"filed"_s,
                                                  .contentHash = ContentHash::ofText(u"filed"_s)});
    // Each call gives the end of its own work where it has one to give. A call the sync
    // thread takes could end there before anyone looks: the thread's store writes wait until
    // the check has been made.
    const QNetworkAccessManager &session = *APIClient::makeSession();
    struct Call
    {
        const char *name;
        std::function<QFuture<void>(LibraryModel &)> call;
        bool onSyncThread = false;
    };
    const QList<Call> calls = {
        {"send code", [](LibraryModel &model) { return model.sendCode(address).future(); }},
        {"rule load", [](LibraryModel &model) { return model.loadSiteRules().future(); }},
        // The token is read elsewhere first: the request goes a moment later.
        {"rule deletion",
         [&](LibraryModel &model) {
             model.deleteSiteRule(SiteRule{.site = u"example.org"_s});
             EXPECT_TRUE(caughtEventually([&] { return openRequests(session) > 0; }));
             return QtFuture::makeReadyFuture();
         }},
        {"rule undo",
         [&](LibraryModel &model) {
             model.undoSiteRule(filed);
             EXPECT_TRUE(caughtEventually([&] { return openRequests(session) > 0; }));
             return QtFuture::makeReadyFuture();
         }},
        {"search in its delay",
         [](LibraryModel &model) {
             model.setFilter(
                 LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = u"zebra"_s});
             return QtFuture::makeReadyFuture();
         }},
        {"search asking",
         [&](LibraryModel &model) {
             model.setFilter(
                 LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = u"zebra"_s});
             library.clock->advance(MeaningSearch::searchDelay);
             EXPECT_TRUE(caughtEventually([&] { return openRequests(session) > 0; }));
             return QtFuture::makeReadyFuture();
         }},
        // While the account still has its token: its deletion asks the server.
        {"account deletion", [](LibraryModel &model) { return model.deleteAccount().future(); },
         true},
        {"sign out", [](LibraryModel &model) { return model.signOut().future(); }, true},
    };
    for (const auto &[name, call, onSyncThread] : calls) {
        library.makeModel(server.baseUrl());
        m().setAccount(AccountInfo{.email = address});
        const int waits = library.clock->pendingWaits();
        std::shared_ptr<sqlite3> held = onSyncThread ? library.holdWrites() : nullptr;
        const QFuture<void> ended = call(m());
        EXPECT_TRUE(!ended.isFinished() || openRequests(session) > 0 ||
                    library.clock->pendingWaits() > waits)
            << name << ": nothing was left waiting";
        held.reset();
        library.model.reset();
        // A search still in its delay would ask now.
        library.clock->advance(MeaningSearch::searchDelay);
        // The server answers after the model has gone; the calls end without touching it,
        // which the sanitizers would report.
        EXPECT_TRUE(eventually([&] { return ended.isFinished() && openRequests(session) == 0; }))
            << name << ": " << openRequests(session) << " still asking";
    }
}

// Signing in from the anonymous library resets its sync state and sends it whole to the new
// account while copies go on: the list, the counts and the daily summary never show none of
// the clips.
TEST_F(LibraryModelServerTest, SigningInAmongCopiesNeverEmptiesTheLists)
{
    constexpr int kept = 41;
    start();
    for (int index = 0; index < kept; ++index)
        m().ingest(ModelFixture::textCopy(u"kept %1"_s.arg(index)));
    m().setFilter(
        LibraryFilter{.scope = LibraryFilter::Scope::recent(), .query = {}, .limit = 200});
    ASSERT_TRUE(eventually([&] {
        return m().clips().size() >= kept && m().counts().value(u"_all"_s) >= kept && m().today() &&
               m().today()->captured >= kept;
    }));
    QStringList emptied;
    const auto check = [&](const char *what, bool shown) {
        if (!shown)
            emptied.append(QString::fromLatin1(what));
    };
    QObject::connect(&m().lists(), &LibraryLists::clipsChanged, library.model.get(),
                     [&] { check("list", m().clips().size() >= kept); });
    QObject::connect(&m().lists(), &LibraryLists::countsChanged, library.model.get(),
                     [&] { check("counts", m().counts().value(u"_all"_s) >= kept); });
    QObject::connect(&m().lists(), &LibraryLists::todayChanged, library.model.get(),
                     [&] { check("today", m().today() && m().today()->captured >= kept); });

    int copies = 0;
    const auto copy = [&] { m().ingest(ModelFixture::textCopy(u"copy %1"_s.arg(copies++))); };
    const QFuture<void> sent = m().sendCode(address).future();
    ASSERT_TRUE(eventually([&] {
        copy();
        return sent.isFinished();
    }));
    const QFuture<void> signedIn = m().sync()->signIn(address, mailedCode(server, address));
    ASSERT_TRUE(eventually([&] {
        copy();
        return signedIn.isFinished();
    }));
    const auto ownerRecorded = [&] {
        const std::optional<AccountInfo> account = m().sync()->account();
        return account && !account->anonymous &&
               library.store->meta(u"sync.owner"_s) == account->userId;
    };
    // Copies go on while the first pass of the new account starts over, but not for ever: a
    // pass pushes for as long as new clips keep coming.
    const int lastCopy = copies + 200;
    ASSERT_TRUE(eventually([&] {
        if (copies < lastCopy)
            copy();
        return ownerRecorded();
    }));
    ASSERT_TRUE(eventually([&] { return finished == started; }));
    EXPECT_EQ(emptied, QStringList()) << copies << " copies";
}

} // namespace
