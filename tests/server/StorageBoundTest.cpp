/*
 * Starts the server with small storage bounds and checks how pushes, picture uploads and
 * diagnostics behave at them. StorageLimitTest runs each test at one of three limits: the
 * account's own 1 MiB bound, a 1 MiB first-day bound shared by accounts from one address, or a
 * disk reserve beyond free space. Its SetUp leaves account s holding a small clip z and the server
 * at that limit. Over a bound new content is refused with 413 or "over quota", and under the
 * reserve it gets 503 or is left unacknowledged. StorageGrowthTest fills an account to 880 of 1024
 * KiB to show only growth is refused, and checks the count caps on install requests and rules.
 */
#include "RawConnection.h"
#include "ServerFixture.h"

namespace {

// How long a head-only upload may wait for the server's answer, in milliseconds.
constexpr int storageAnswerMs = 5000;

// A text whose clip counts about 600 KiB (the text twice): two of them pass one MiB.
QString bulkText(char letter)
{
    // 300 × 1024 = 307,200 characters.
    return QString(300 * 1024, QLatin1Char(letter));
}

// Collects the id of each object in a reply's accepted or rejected list, in order.
QStringList idsOf(const QJsonArray &list)
{
    QStringList ids;
    for (const QJsonValue &entry : list)
        ids.append(entry.toObject().value("id").toString());
    return ids;
}

enum class Limit { AccountBound, FirstDayBound, Reserve };

// An account, S, holding one small clip, Z, and standing at a limit: with its own bulk at a
// bound of one MiB, beside another account's bulk from the same address at a first-day bound
// of one MiB, or with a reserve far above the disk's free space (the data pushed before the
// server restarts with it).
class StorageLimitTest : public ServerTest, public testing::WithParamInterface<Limit>
{
protected:
    void SetUp() override
    {
        // The reserve case skips ServerTest::SetUp. z must be pushed while the server still has
        // room, because under the reserve a new clip is left waiting instead of stored.
        if (GetParam() == Limit::Reserve) {
            m_before = std::make_unique<ServerProcess>();
            ASSERT_TRUE(m_before->isRunning());
            http = std::make_unique<HttpProbe>(m_before->baseUrl());
            holdZ(anonymousToken());
            m_before->terminate();
            // Waits up to 10 s for the first server to exit with code 0 before its data folder is
            // opened again.
            ASSERT_EQ(m_before->exitCode(10000), 0);
            server = std::make_unique<ServerProcess>(
                QStringList{"--data", m_before->dataFolder(), "--disk-reserve-mb", "100000000"});
            ASSERT_TRUE(server->isRunning()) << server->errors().toStdString();
            // Rebinds the probe to the restarted server, while the first process object stays in
            // m_before.
            http = std::make_unique<HttpProbe>(server->baseUrl());
            return;
        }
        ServerTest::SetUp();
        // AccountBound puts the bulk in s's own account. FirstDayBound puts it in another
        // anonymous account, which the class comment has coming from the same address.
        const bool own = GetParam() == Limit::AccountBound;
        holdZ(anonymousToken());
        const HttpProbe::Reply bulk =
            push(own ? s : anonymousToken(), {wireClip(newId(), bulkText('x'), at(1))});
        ASSERT_EQ(bulk.status, 200);
        // The bulk must itself be accepted, so the limit is met only by the test's own push.
        ASSERT_EQ(bulk.json().value("accepted").toArray().size(), 1);
    }

    QStringList serverArguments() const override
    {
        // Each case makes one bound 1 MiB and sets the other to 100, so the other never
        // interferes.
        if (GetParam() == Limit::AccountBound)
            return {"--account-storage-mb", "1", "--first-day-storage-mb", "100"};
        return {"--account-storage-mb", "100", "--first-day-storage-mb", "1"};
    }

    void holdZ(const QString &token)
    {
        s = token;
        // z is lowercased, the form in which it is compared with the reply's id lists.
        z = newId().toLower();
        ASSERT_EQ(push(s, {wireClip(z, "to be deleted", at(1))}).status, 200);
    }

    bool underReserve() const { return GetParam() == Limit::Reserve; }

    QString s;
    QString z;

private:
    std::unique_ptr<ServerProcess> m_before;
};

// Over a bound the new clip is refused; under the reserve it is named in neither list, so
// that the device sends it again once there is room.
TEST_P(StorageLimitTest, ANewClipIsRefusedOrLeftWaitingWhileTheRestOfThePushGoes)
{
    const QString fresh = newId().toLower();
    // One push mixes a new bulk clip with an edit of z that only sets kept and pinned and adds no
    // content.
    const HttpProbe::Reply reply =
        push(s, {wireClip(fresh, bulkText('n'), at(2)),
                 wireClip(z, "to be deleted", at(2), {{"kept", true}, {"pinned", true}})});

    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    // z's edit is accepted at all three limits; only fresh is held back.
    EXPECT_EQ(idsOf(reply.json().value("accepted").toArray()), QStringList{z});
    const QJsonArray rejected = reply.json().value("rejected").toArray();
    if (underReserve()) {
        // Under the reserve fresh is neither accepted nor rejected.
        EXPECT_TRUE(rejected.isEmpty()) << reply.body.toStdString();
    } else {
        ASSERT_EQ(rejected.size(), 1);
        EXPECT_EQ(rejected[0].toObject().value("id").toString(), fresh);
        EXPECT_EQ(rejected[0].toObject().value("reason").toString(), "over quota");
    }
    const QHash<QString, QJsonObject> pulled = pullAll(s);
    // The pinned flag proves z's edit was stored.
    EXPECT_TRUE(pulled.value(z).value("pinned").toBool());
    EXPECT_FALSE(pulled.contains(fresh));
}

TEST_P(StorageLimitTest, ADeletionGoesWithoutTheContentThatWouldNotFit)
{
    // Deletes z while carrying a bulk text that would exceed the bound.
    const HttpProbe::Reply reply =
        push(s, {wireClip(z, bulkText('d'), at(3), {{"deletedAt", "2026-03-01T10:03:00.000Z"}})});

    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(idsOf(reply.json().value("accepted").toArray()), QStringList{z});
    const QJsonObject deleted = pullAll(s).value(z);
    EXPECT_EQ(deleted.value("deletedAt").toString(), "2026-03-01T10:03:00.000Z");
    // The deletion is stored but the old text stays, so the new content was dropped rather than
    // counted.
    EXPECT_EQ(deleted.value("text").toString(), "to be deleted");
}

TEST_P(StorageLimitTest, APictureIsRefusedAtItsHead)
{
    RawConnection connection(server->port());
    // Only the head is sent, announcing 700000 bytes; no body follows.
    connection.send(QStringLiteral("PUT /api/media/%1 HTTP/1.1\r\nHost: x\r\nAuthorization: "
                                   "Bearer %2\r\nContent-Type: image/jpeg\r\n"
                                   "Content-Length: 700000\r\n\r\n")
                        .arg(newId(), s)
                        .toLatin1());

    ASSERT_TRUE(connection.readHead(storageAnswerMs)); // before any of the body
    // The reserve is expected to give 503 and a bound 413, both answered from the head alone.
    EXPECT_EQ(connection.status(), underReserve() ? 503 : 413);
}

TEST_P(StorageLimitTest, ASignInMergesEverythingAndTheAccountCanBeDeleted)
{
    // Signing in merges s's anonymous library into the email account even at the limit.
    const QString signedIn = signInByEmail(s, "holder@example.org");
    ASSERT_FALSE(signedIn.isEmpty());

    EXPECT_TRUE(pullAll(signedIn).contains(z));
    // The default of true makes a missing key fail as well.
    EXPECT_EQ(account(signedIn).value("anonymous").toBool(true), false);
    const HttpProbe::Reply deleted = http->post("/api/account/delete", QByteArray("{}"), signedIn);
    EXPECT_EQ(deleted.status, 200) << deleted.body.toStdString();
    EXPECT_EQ(http->get("/api/account", signedIn).status, 401);
}

TEST_P(StorageLimitTest, TheAnonymousAccountCanBeDeleted)
{
    EXPECT_EQ(http->post("/api/account/delete", QByteArray("{}"), s).status, 200);
    EXPECT_EQ(http->get("/api/account", s).status, 401);
}

TEST_P(StorageLimitTest, DiagnosticsAreRefusedLikePictures)
{
    // 500 × 1024 = 512,000 bytes of log text plus the JSON wrapper.
    const QByteArray payload = "{\"log\":\"" + QByteArray(500 * 1024, 'l') + "\"}";

    EXPECT_EQ(http->post("/api/diagnostics", payload, s).status, underReserve() ? 503 : 413);
}

INSTANTIATE_TEST_SUITE_P(Limits, StorageLimitTest,
                         testing::Values(Limit::AccountBound, Limit::FirstDayBound, Limit::Reserve),
                         [](const testing::TestParamInfo<Limit> &info) {
                             switch (info.param) {
                             case Limit::AccountBound:
                                 return "OverTheAccountBound";
                             case Limit::FirstDayBound:
                                 return "OverTheFirstDayBound";
                             case Limit::Reserve:
                                 return "UnderTheReserve";
                             }
                             // Reached only for a value outside the enum.
                             return "";
                         });

// An account of a one-MiB bound holding two clips of about 440 KiB: growth is refused, and
// what keeps or shrinks goes.
class StorageGrowthTest : public ServerTest
{
protected:
    QStringList serverArguments() const override
    {
        // Sets a 1 MiB storage bound, at most two pending install requests and at most two rules.
        return {"--account-storage-mb", "1", "--max-install-requests", "2", "--max-rules", "2"};
    }

    // 220 × 1024 = 225,280 characters, about 440 KiB once counted, so two fill 880 KiB.
    static QString halfText(char letter) { return QString(220 * 1024, QLatin1Char(letter)); }

    // Pushes the clips; the reason each was refused for, empty for an accepted one.
    QHash<QString, QString> outcomes(const QString &token, const QJsonArray &clips)
    {
        const HttpProbe::Reply reply = push(token, clips);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        QHash<QString, QString> found;
        for (const QString &id : idsOf(reply.json().value("accepted").toArray()))
            found.insert(id, QString());
        for (const QJsonValue &refused : reply.json().value("rejected").toArray())
            found.insert(refused.toObject().value("id").toString(),
                         refused.toObject().value("reason").toString());
        return found;
    }

    // Fills the account to near its bound: 880 KiB of 1024.
    void fill(const QString &token)
    {
        first = newId().toLower();
        second = newId().toLower();
        ASSERT_EQ(outcomes(token, {wireClip(first, halfText('a'), at(1)),
                                   wireClip(second, halfText('b'), at(1))}),
                  (QHash<QString, QString>{{first, QString()}, {second, QString()}}));
    }

    QString first;
    QString second;
};

TEST_F(StorageGrowthTest, OnlyGrowthIsRefused)
{
    const QString token = anonymousToken();
    fill(token);
    struct Case
    {
        const char *name;
        QJsonObject clip;
        QString reason;
    };
    const QString fresh = newId().toLower();
    // From 880 KiB, a new 440 KiB clip would reach 1320 and is refused, and growing first to 880
    // KiB also gives 1320. An edit of equal size or a keep leaves 880. Shrinking second drops the
    // total to about 440 KiB, so the same new clip then fits at about 880.
    const QList<Case> cases{
        {"a new clip", wireClip(fresh, halfText('c'), at(2)), "over quota"},
        {"an edit that grows", wireClip(first, halfText('a') + halfText('g'), at(2)), "over quota"},
        {"an edit of the same size", wireClip(first, halfText('s'), at(3)), QString()},
        {"a keep", wireClip(first, halfText('s'), at(4), {{"kept", true}}), QString()},
        {"an edit that shrinks", wireClip(second, "short now", at(5)), QString()},
        {"a new clip where the shrink made room", wireClip(fresh, halfText('c'), at(6)), QString()},
    };
    for (const Case &test : cases) {
        const QString id = test.clip.value("id").toString();
        EXPECT_EQ(outcomes(token, {test.clip}), (QHash<QString, QString>{{id, test.reason}}))
            << test.name;
    }
    // first holds the same-size edit, not the refused growth.
    EXPECT_EQ(pullAll(token).value(first).value("text").toString(), halfText('s'));
}

TEST_F(StorageGrowthTest, AMergedAccountMayStandOverItsBound)
{
    const QString target = signInByEmail(anonymousToken(), "near@example.org");
    fill(target);
    const QString anonymous = anonymousToken();
    const QString carried = newId().toLower();
    // The anonymous account holds 440 KiB of its own, well under its bound.
    ASSERT_EQ(outcomes(anonymous, {wireClip(carried, halfText('m'), at(1))}),
              (QHash<QString, QString>{{carried, QString()}}));

    // Merging brings the total to about 1320 KiB, and all three clips stay.
    const QString merged = signInByEmail(anonymous, "near@example.org");

    const QHash<QString, QJsonObject> held = pullAll(merged);
    EXPECT_TRUE(held.contains(first) && held.contains(second) && held.contains(carried));
    const QString later = newId().toLower();
    // Standing over its bound, the account is refused even a small new clip.
    EXPECT_EQ(outcomes(merged, {wireClip(later, "small", at(2))}),
              (QHash<QString, QString>{{later, "over quota"}}));
}

TEST_F(StorageGrowthTest, PendingInstallRequestsAreBoundedByCount)
{
    const QString token = anonymousToken();
    const QJsonObject repository{{"owner", "someone"}, {"repo", "skills"}};
    const HttpProbe::Reply made = http->post("/api/installs", repository, token);
    ASSERT_EQ(made.status, 200);
    ASSERT_EQ(http->post("/api/installs", repository, token).status, 200);

    // The third pending request exceeds the cap of two and gets 429.
    EXPECT_EQ(http->post("/api/installs", repository, token).status, 429);
    http->post("/api/installs/" + made.json().value("id").toString() + "/resolve",
               QJsonObject{{"state", "done"}}, token);
    // Resolving one request as done frees a slot.
    EXPECT_EQ(http->post("/api/installs", repository, token).status, 200);
    // Three requests were accepted and one resolved, yet only two are listed.
    EXPECT_EQ(http->get("/api/installs", token).json().value("requests").toArray().size(), 2);
}

TEST_F(StorageGrowthTest, ANewRuleBeyondTheCountReplacesTheOldest)
{
    const QString token = anonymousToken();
    // Pushed oldest first; a rule of the same millisecond gives way by its site's name.
    for (const char *site : {"c.example.org", "b.example.org", "a.example.org"}) {
        // Each url clip in the reference collection yields a rule for its site, and all three
        // share one timestamp.
        push(token, {wireClip(newId(), QStringLiteral("https://%1/page").arg(site), at(1),
                              {{"kind", "url"}, {"userCollection", "reference"}})});
    }

    QStringList sites;
    for (const QJsonValue &rule : http->get("/api/rules", token).json().value("rules").toArray())
        sites.append(rule.toObject().value("site").toString());
    // Sorted because the listing order is not what is checked.
    sites.sort();
    // With a cap of two, c.example.org gave way.
    EXPECT_EQ(sites, (QStringList{"a.example.org", "b.example.org"}));
}

} // namespace
