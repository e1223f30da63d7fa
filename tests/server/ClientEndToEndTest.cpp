/*
 * Drives the client library against a real server process, mostly one client method per test. The
 * calls cover the anonymous session, email codes, an identity-token table, the browser hand-off,
 * push and pull, media, articles, diagnostics, the socket, install requests, skill lookups, filing
 * rules, search and account deletion. newClient gives each APIClient its own fake secret store and
 * folder, and signedInClient adds an anonymous session. pulledClips walks every pull page, with
 * the server's page size set to 2 so that paging really happens. minute and syncedClip fix clip
 * times, so stale and newer pushes can be ordered.
 */
#include "ServerFixture.h"
#include "SocketProbe.h"
#include "api/APIClient.h"
#include "api/ArticleError.h"
#include "api/Await.h"
#include "api/FakeSecrets.h"
#include "api/MediaError.h"
#include "api/SyncError.h"

#include <QCryptographicHash>
#include <QHttpServer>
#include <QTemporaryDir>
#include <QWebSocket>

namespace {

QDateTime minute(int value)
{
    // The times are 10:value UTC on one fixed day, so value must stay within 0 to 59; tests order
    // their pushes by these minutes.
    return QDateTime(QDate(2026, 3, 1), QTime(10, value), Qt::UTC);
}

Clip syncedClip(const QString &text, const QDateTime &updatedAt, ClipKind kind = ClipKind::Text)
{
    // Each clip gets a fresh random id, createdAt is always minute(0) and only updatedAt varies;
    // the content hash takes just the first eight characters of the text.
    Clip clip{.id = QUuid::createUuid(),
              .createdAt = minute(0),
              .kind = kind,
              .text = text,
              .contentHash = QStringLiteral("hash-") + text.left(8)};
    clip.updatedAt = updatedAt;
    return clip;
}

// Every call of the client against the real server. Each client keeps its token in a
// secret store of its own, so that several libraries can live in one test.
class ClientEndToEndTest : public ServerTest
{
protected:
    ClientEndToEndTest()
    {
        // This is the hash of raw-nonce, which the identity sign-in test passes; other-nonce
        // hashes to a different value and is refused.
        const QByteArray nonceHash =
            QCryptographicHash::hash("raw-nonce", QCryptographicHash::Sha256).toHex();
        QFile table(m_folder.filePath("apple.json"));
        table.open(QIODevice::WriteOnly);
        table.write(
            QJsonDocument(QJsonObject{{"apple-identity",
                                       QJsonObject{{"sub", "000001.ada"},
                                                   {"email", "ada@example.com"},
                                                   {"nonce", QString::fromLatin1(nonceHash)}}}})
                .toJson());
    }

    QStringList serverArguments() const override
    {
        // --page-size 2 makes even a library of a few clips span several pull pages.
        return {"--dev-provider",
                "--apple-test-tokens",
                m_folder.filePath("apple.json"),
                "--catalogue",
                SERVER_TEST_DATA "/catalogue.json",
                "--page-size",
                "2",
                "--fetch-allow-loopback"};
    }

    APIClient newClient(const QByteArray &storedToken = {})
    {
        auto secrets = std::make_shared<FakeSecrets>();
        // Each client's folder is named by a running count, so clients of one test never share a
        // folder, and each client also gets a new random id string.
        const APIClient client(server->baseUrl(),
                               {secrets, m_folder.filePath(QString::number(m_clients++)),
                                QUuid::createUuid().toString(QUuid::WithoutBraces)});
        // secrets is shared with the client, so a token inserted after construction still reaches
        // it, and the client then starts with that token and no sign-in.
        if (!storedToken.isEmpty())
            secrets->items.insert(client.tokens().service(), storedToken);
        return client;
    }

    APIClient signedInClient()
    {
        APIClient client = newClient();
        resultOf(client.ensureSession());
        return client;
    }

    // Every clip from the cursor on, page by page; a clip changed while paging comes again,
    // and its latest copy wins.
    static QHash<QUuid, Clip> pulledClips(const APIClient &client, qint64 since = 0)
    {
        QHash<QUuid, Clip> clips;
        for (;;) {
            // Each page answers a cursor for the next call, and the loop stops at the first page
            // that has no more.
            const PullResult page = resultOf(client.pull(since));
            for (const WireClip &wire : page.clips) {
                // Wires that do not convert to a Clip are skipped, and a later copy of an id
                // overwrites the earlier one.
                if (const std::optional<Clip> clip = wire.toClip())
                    clips.insert(clip->id, *clip);
            }
            since = page.cursor;
            if (!page.more)
                return clips;
        }
    }

    static std::optional<Clip> pulled(const APIClient &client, const QUuid &id)
    {
        const QHash<QUuid, Clip> clips = pulledClips(client);
        // Pulls the whole library on every call, so each call sees the server's latest state.
        return clips.contains(id) ? std::optional(clips.value(id)) : std::nullopt;
    }

    QTemporaryDir m_folder;
    int m_clients = 0;
};

TEST_F(ClientEndToEndTest, MakesAnAnonymousSessionOnce)
{
    const APIClient client = newClient();

    resultOf(client.ensureSession());
    const AccountInfo first = resultOf(client.account());
    // The second ensureSession must reuse the session, so the account stays unchanged.
    resultOf(client.ensureSession());

    EXPECT_TRUE(first.anonymous);
    EXPECT_FALSE(first.email);
    EXPECT_EQ(resultOf(client.account()), first);
}

TEST_F(ClientEndToEndTest, SignsInByEmailCodeKeepingTheAnonymousLibrary)
{
    const APIClient client = signedInClient();
    const Clip before = syncedClip("copied while anonymous", minute(1));
    // A clip pushed before sign-in must still be in the library after the email code is verified.
    resultOf(client.push({WireClip::pushing(before)}));

    resultOf(client.sendCode("ada@example.com"));
    // mailedCode gives the code the server sent to that address.
    resultOf(client.verifyCode("ada@example.com", mailedCode("ada@example.com")));

    const AccountInfo account = resultOf(client.account());
    EXPECT_FALSE(account.anonymous);
    EXPECT_EQ(account.email, "ada@example.com");
    ASSERT_TRUE(pulled(client, before.id));
    EXPECT_EQ(pulled(client, before.id)->text, before.text);
}

TEST_F(ClientEndToEndTest, SignsInWithAppleThroughTheConfiguredVerifier)
{
    const APIClient client = signedInClient();

    // The server hashes the raw nonce and matches it against the table that the constructor wrote.
    resultOf(client.signInWithApple("apple-identity", "raw-nonce", QStringLiteral("code"),
                                    QStringLiteral("Ada"), std::nullopt));

    EXPECT_EQ(resultOf(client.account()).email, "ada@example.com");
    // A different nonce does not match the table's hash, so the server answers 401.
    const std::optional<SyncError> refused = failureOf<SyncError>(client.signInWithApple(
        "apple-identity", "other-nonce", std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status(), 401);
}

TEST_F(ClientEndToEndTest, SignsInThroughTheBrowserHandOff)
{
    const APIClient client = signedInClient();
    ASSERT_EQ(resultOf(client.signInProviders()), (SignInProviders{true, false}));
    const QString verifier = BrowserSignIn::makeVerifier();

    const QUrl address = resultOf(client.startBrowserSignIn(BrowserSignIn::Provider::Google,
                                                            BrowserSignIn::challenge(verifier)));
    // The probe fetches the start address in place of a browser, and the Location header of its
    // reply is the callback that carries a code.
    const QString callback = QString::fromLatin1(http->get(address.toString()).header("Location"));
    const BrowserSignIn::Outcome outcome = BrowserSignIn::outcome(callback);
    ASSERT_EQ(outcome.kind, BrowserSignIn::Outcome::Case::Code) << callback.toStdString();
    // The code is finished with the same verifier whose challenge began the hand-off.
    resultOf(client.finishBrowserSignIn(outcome.text, verifier));

    const AccountInfo account = resultOf(client.account());
    EXPECT_FALSE(account.anonymous);
    EXPECT_EQ(account.email, "developer@dev.invalid");
}

TEST_F(ClientEndToEndTest, TheBrowserHandOffBringsARefusalBack)
{
    const APIClient client = signedInClient();
    const QString verifier = BrowserSignIn::makeVerifier();
    const QUrl address = resultOf(client.startBrowserSignIn(BrowserSignIn::Provider::Google,
                                                            BrowserSignIn::challenge(verifier)));

    const QString callback =
        QString::fromLatin1(http->get(address.toString() + "?deny=1").header("Location"));

    EXPECT_EQ(BrowserSignIn::outcome(callback), BrowserSignIn::Outcome::failed("access_denied"));
}

TEST_F(ClientEndToEndTest, AnUnknownTokenIsRefusedAndNoTokenSendsNothing)
{
    // A token that this server never issued.
    const APIClient stranger = newClient("Gl7hpPLTpYErEfbTJETADY-8fPQlSJylS85cGs5VTek");
    const std::optional<SyncError> refused = failureOf<SyncError>(stranger.account());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status(), 401);

    const APIClient client = signedInClient();
    // After signOut the client holds no token, and the call fails with noToken without reaching
    // the server.
    client.signOut();
    EXPECT_EQ(failureOf<SyncError>(client.account()), SyncError::noToken());
}

TEST_F(ClientEndToEndTest, PushesTakingGoodClipsAndRefusingBadAndStaleOnes)
{
    const APIClient client = signedInClient();
    const Clip good = syncedClip("good", minute(5));
    WireClip bad = WireClip::pushing(syncedClip("bad", minute(5)));
    // An unknown kind gets this clip rejected, while the good clip in the same push is accepted.
    bad.kind = QStringLiteral("video");

    const PushResult mixed = resultOf(client.push({WireClip::pushing(good), bad}));
    Clip older = good;
    // This copy is older than the stored minute(5) copy, so its push is rejected as stale and the
    // text stays "good".
    older.updatedAt = minute(2);
    older.text = QStringLiteral("older");
    const PushResult stale = resultOf(client.push({WireClip::pushing(older)}));

    ASSERT_EQ(mixed.accepted.size(), 1);
    EXPECT_EQ(mixed.accepted[0].id, WireClip::pushing(good).id);
    ASSERT_EQ(mixed.rejected.size(), 1);
    EXPECT_EQ(mixed.rejected[0].id, bad.id);
    ASSERT_EQ(stale.rejected.size(), 1);
    EXPECT_EQ(stale.rejected[0].id, WireClip::pushing(good).id);
    EXPECT_EQ(pulled(client, good.id)->text, "good");
    EXPECT_FALSE(pulled(client, QUuid(bad.id)));
}

TEST_F(ClientEndToEndTest, PullsAcrossPagesAndSeesFieldsClearedByAPush)
{
    const APIClient client = signedInClient();
    QList<WireClip> batch;
    // Five clips plus the edited one make six, spread over pages of two.
    for (int i = 0; i < 5; ++i)
        batch.append(WireClip::pushing(syncedClip(QStringLiteral("clip %1").arg(i), minute(i))));
    Clip edited = syncedClip("with a note", minute(1));
    edited.note = QStringLiteral("remember");
    edited.userTags = QStringList{"a"};
    edited.userCollection = Collection::Ideas;
    edited.readAt = minute(3);
    batch.append(WireClip::pushing(edited));
    resultOf(client.push(batch));

    EXPECT_EQ(pulledClips(client).size(), 6);
    ASSERT_TRUE(pulled(client, edited.id));
    EXPECT_EQ(pulled(client, edited.id)->note, "remember");

    Clip cleared = edited;
    // A later updatedAt lets this push win over minute(1); with its optional fields reset, the
    // pushed clip carries them cleared, and the pull must show them absent.
    cleared.updatedAt = minute(9);
    cleared.note.reset();
    cleared.userTags.reset();
    cleared.userCollection.reset();
    cleared.readAt.reset();
    resultOf(client.push({WireClip::pushing(cleared)}));

    const std::optional<Clip> back = pulled(client, edited.id);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->note);
    EXPECT_FALSE(back->userTags);
    EXPECT_FALSE(back->userCollection);
    EXPECT_FALSE(back->readAt);
}

// Another client saves a clip for a coding agent; the desktop pulls it, keeps it and pushes
// the change, which never carries who made the clip; kept, it no longer expires.
TEST_F(ClientEndToEndTest, AnAgentsClipKeepsItsOriginWhenTheDesktopKeepsIt)
{
    const APIClient client = signedInClient();
    const QString id = newId().toLower();
    const QString token = *client.tokens().read();
    // This push goes through the fixture with the raw token, so the clip carries agent fields that
    // WireClip::pushing does not send.
    push(token, {wireClip(id, "an agent's note", minute(1),
                          {{"origin", "agent"},
                           {"agentClient", "terminal-helper"},
                           {"expiresAt", "2099-03-08T10:00:00.000Z"}})});

    std::optional<Clip> clip = pulled(client, QUuid(id));
    ASSERT_TRUE(clip);
    // The desktop side marks the clip kept, makes it newer, and pushes it back.
    clip->kept = true;
    clip->updatedAt = minute(2);
    resultOf(client.push({WireClip::pushing(*clip)}));

    const std::optional<Clip> back = pulled(client, QUuid(id));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->origin, ClipOrigin::Agent);
    EXPECT_EQ(back->agentClient, "terminal-helper");
    EXPECT_EQ(back->expiresAt, std::nullopt) << "a kept clip no longer expires";
    EXPECT_TRUE(back->kept);
}

TEST_F(ClientEndToEndTest, TextsComeBackExactlyAsPushed)
{
    const APIClient client = signedInClient();
    // Texts with U+FEFF at the start, after a newline, alone and inside; each must come back
    // unchanged in text, source app, note and tags.
    const QStringList texts{QStringLiteral("\uFEFFleading mark"),
                            QStringLiteral("after an escape\n\uFEFFmark"), QStringLiteral("\uFEFF"),
                            QStringLiteral("in\uFEFFside")};
    QList<Clip> pushed;
    for (const QString &text : texts) {
        Clip clip = syncedClip(text, minute(5));
        clip.sourceApp = text;
        clip.note = text;
        clip.userTags = QStringList{text};
        pushed.append(clip);
    }
    QList<WireClip> batch;
    for (const Clip &clip : std::as_const(pushed))
        batch.append(WireClip::pushing(clip));
    ASSERT_EQ(resultOf(client.push(batch)).accepted.size(), texts.size());

    const QHash<QUuid, Clip> back = pulledClips(client);
    for (const Clip &clip : std::as_const(pushed)) {
        SCOPED_TRACE(clip.text.toStdString());
        ASSERT_TRUE(back.contains(clip.id));
        const Clip &pulledClip = back[clip.id];
        EXPECT_EQ(pulledClip.text, clip.text);
        EXPECT_EQ(pulledClip.sourceApp, clip.sourceApp);
        EXPECT_EQ(pulledClip.note, clip.note);
        EXPECT_EQ(pulledClip.userTags, clip.userTags);
    }
}

// A push takes no clip that a pull could not give back: the largest one taken, found by
// halving, comes back through the client's pull, whose answers are capped.
TEST_F(ClientEndToEndTest, TheLargestClipAPushTakesComesBackInAPull)
{
    const APIClient client = signedInClient();
    Clip clip = syncedClip("", minute(1));
    // A control character takes six bytes of JSON, the most any character takes.
    const auto taken = [&](qsizetype length, int round) {
        // Each round adds its number in seconds to updatedAt, so every push is newer than the one
        // before and none is rejected as stale.
        clip.text = QString(length, QChar(1));
        clip.updatedAt = minute(1).addSecs(round);
        return resultOf(client.push({WireClip::pushing(clip)})).accepted.size() == 1;
    };
    qsizetype largest = 0;
    // 8 MiB / 6 = 1398101 characters, about 8 MiB of JSON, which must be refused.
    qsizetype refused = 8 * 1024 * 1024 / 6;
    ASSERT_FALSE(taken(refused, 0));
    // largest always holds a taken length and refused a refused one; halving continues until they
    // differ by 1, and the first middle is (0 + 1398101) / 2 = 699050.
    for (int round = 1; refused - largest > 1; ++round) {
        const qsizetype middle = (largest + refused) / 2;
        (taken(middle, round) ? largest : refused) = middle;
    }

    // The last push taken was the largest, and is the one the server holds.
    const std::optional<Clip> back = pulled(client, clip.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, QString(largest, QChar(1)));
    // The cap must still leave room for a clip of more than 1 MiB of text.
    EXPECT_GT(largest, 1024 * 1024);
}

TEST_F(ClientEndToEndTest, MovesAPictureUpAndDown)
{
    const APIClient client = signedInClient();
    const Clip image = syncedClip("", minute(1), ClipKind::Image);
    resultOf(client.push({WireClip::pushing(image)}));
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 pixels \xFF\xD9", 12);

    resultOf(client.uploadMedia(image.id, jpeg));

    EXPECT_EQ(resultOf(client.downloadMedia(image.id)), jpeg);
    // imageURL becomes media: followed by the id in lower case and without braces.
    EXPECT_EQ(pulled(client, image.id)->imageURL,
              "media:" + image.id.toString(QUuid::WithoutBraces).toLower());
    // An id that was never uploaded fails with a MediaError.
    EXPECT_TRUE(failureOf<MediaError>(client.downloadMedia(QUuid::createUuid())));
}

TEST_F(ClientEndToEndTest, ReadsAnArticleOrLearnsThereIsNone)
{
    QHttpServer site;
    site.route("/essay", [] {
        return QHttpServerResponse("text/html", "<title>Essay</title><p>Some words here.</p>");
    });
    // A site of the test's own on loopback, which the server may fetch because it was started with
    // --fetch-allow-loopback.
    const quint16 port = site.listen(QHostAddress::LocalHost, 0);
    const APIClient client = signedInClient();
    const Clip link =
        syncedClip(QStringLiteral("http://127.0.0.1:%1/essay").arg(port), minute(1), ClipKind::Url);
    resultOf(client.push({WireClip::pushing(link)}));

    const Article article = resultOf(client.article(link.id));

    // Only the paragraph becomes markdown, the title comes from <title>, and the 3 words are Some,
    // words and here.
    EXPECT_EQ(article.markdown, "Some words here.\n");
    EXPECT_EQ(article.title, "Essay");
    EXPECT_EQ(article.words, 3);
    EXPECT_TRUE(failureOf<ArticleError>(client.article(QUuid::createUuid())));
}

TEST_F(ClientEndToEndTest, SendsDiagnostics)
{
    const APIClient client = signedInClient();
    const QString userId = resultOf(client.account()).userId;

    resultOf(client.uploadDiagnostic(R"({"crash":true})"));

    // Exactly one file must appear under diagnostics/<userId> in the server's data folder.
    EXPECT_EQ(QDir(server->dataFolder() + "/diagnostics/" + userId).entryList(QDir::Files).size(),
              1);
}

TEST_F(ClientEndToEndTest, HearsHelloChangedAndInstallOnTheSocket)
{
    const APIClient client = signedInClient();
    QWebSocket socket;
    QStringList messages;
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
                     [&messages](const QString &message) { messages.append(message); });
    socket.open(client.socketRequest());
    // Waits until the joined messages contain the quoted word, so a word that arrives in a later
    // message still counts.
    const auto heard = [&messages](const char *word) {
        return eventually([&] { return messages.join(' ').contains(QLatin1String(word)); });
    };

    // The socket hears hello on connecting, changed after a push, and install after an install
    // request.
    EXPECT_TRUE(heard(R"("hello")"));
    resultOf(client.push({WireClip::pushing(syncedClip("news", minute(1)))}));
    EXPECT_TRUE(heard(R"("changed")"));
    resultOf(client.requestInstall("acme", "agent-skills"));
    EXPECT_TRUE(heard(R"("install")"));
}

TEST_F(ClientEndToEndTest, ListsAndResolvesInstallRequests)
{
    const APIClient client = signedInClient();
    resultOf(client.requestInstall("acme", "agent-skills"));

    const QList<InstallRequest> pending = resultOf(client.pendingInstalls());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].repo, "agent-skills");
    resultOf(client.resolveInstall(pending[0].id, true));

    // Resolving the only request leaves the pending list empty.
    EXPECT_TRUE(resultOf(client.pendingInstalls()).isEmpty());
}

TEST_F(ClientEndToEndTest, LooksUpRepositoriesAndSkillUpdates)
{
    const APIClient client = signedInClient();

    const SkillRepoDetail detail = resultOf(client.skillRepo("acme", "agent-skills"));
    const QList<SkillUpdate> updates =
        resultOf(client.skillUpdates({{"pdf", "acme/agent-skills", "skills/pdf/SKILL.md", "old"}}));

    ASSERT_TRUE(detail.info && detail.skills);
    EXPECT_EQ(detail.info->stars, 412);
    EXPECT_EQ(detail.skills->skills.size(), 2);
    EXPECT_EQ(updates, (QList<SkillUpdate>{{"pdf", "acme", "agent-skills", "skills/pdf"}}));
}

TEST_F(ClientEndToEndTest, ManagesFilingRulesAndSearches)
{
    const APIClient client = signedInClient();
    Clip moved = syncedClip("https://news.example.org/kestrels", minute(1), ClipKind::Url);
    moved.userCollection = Collection::Reference;
    // Filing a url clip into a collection makes a rule for its host.
    resultOf(client.push({WireClip::pushing(moved)}));

    const QList<SiteRule> rules = resultOf(client.siteRules());
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].site, "news.example.org");
    // Undoing by the clip's id removes the rule, and deleting the site afterwards still succeeds
    // even though no rule is left.
    resultOf(client.undoSiteRule(moved.id));
    EXPECT_TRUE(resultOf(client.siteRules()).isEmpty());
    resultOf(client.deleteSiteRule("news.example.org"));

    const QList<SearchHit> hits = resultOf(client.search("kestrels", 20));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].clip.toClip()->id, moved.id);
    // An empty query finds nothing.
    EXPECT_TRUE(resultOf(client.search("", 20)).isEmpty());
}

TEST_F(ClientEndToEndTest, DeletesTheAccount)
{
    const APIClient client = signedInClient();
    resultOf(client.push({WireClip::pushing(syncedClip("soon gone", minute(1)))}));

    resultOf(client.deleteAccount());

    // Once the account is deleted, its token no longer opens it, and the server answers 401.
    const std::optional<SyncError> refused = failureOf<SyncError>(client.account());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status(), 401);
}

} // namespace
