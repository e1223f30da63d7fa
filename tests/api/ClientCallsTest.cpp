/*
 * Tests APIClient against a LocalResponder that records each request and answers from a queue of
 * canned answers. A table of calls checks that each request carries the right method, target,
 * shared headers, bearer token and JSON body, comparing bodies with golden files. Fixture tests
 * then cover how sign-ins store the token through FakeSecrets, how the client refuses to send
 * without a readable token, how failures map to SyncError, ArticleError, MediaError, DecodingError
 * or TransportError, and which thread the keyring lookups and sessions run on. Each test first
 * stores a token with signedIn if the call needs one, then enqueues an answer, then makes the
 * call, and only then inspects server.requests() or server.last().
 */
#include "Await.h"
#include "FakeSecrets.h"
#include "LocalResponder.h"
#include "api/APIClient.h"
#include "api/ArticleError.h"
#include "api/DecodingError.h"
#include "api/MediaError.h"
#include "api/SyncError.h"
#include "api/TransportError.h"
#include "common/Eventually.h"
#include "common/GoldenFile.h"
#include "common/QtPrinters.h"

#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The expected media path spells the uppercase UUID above in lowercase and without braces, so the
// wire tests also check how the client formats the id.
const QUuid clipID = QUuid::fromString(QStringLiteral("6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F"));
const char *const clipPath = "/api/media/6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f";

QString goldenPath(const char *name)
{
    // API_TEST_DATA is the build's test data directory, and the name is joined to it with a slash.
    return QStringLiteral(API_TEST_DATA "/") + QString::fromUtf8(name);
}

// Turns a failed call into a non-fatal test failure carrying the exception's message and a false
// result. This lets the table's lambdas return a plain bool that EXPECT_TRUE can check.
template<typename T> bool succeeded(QFuture<T> future)
{
    try {
        // Any std::exception thrown while waiting on the future lands in the catch below.
        resultOf(future);
        return true;
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
        return false;
    }
}

// Milliseconds are set explicitly so that fractional seconds reach the wire. For example,
// marchUtc(4, 5, 6, 7, 89) is day 4 at 05:06:07.089 UTC.
QDateTime marchUtc(int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// Three clips that show what a push carries and leaves out: a user's clip with the server's
// filing on it, a deleted agent clip with an empty tag list, and text that needs escaping.
QList<WireClip> pushedClips()
{
    const Clip filed{
        .id = clipID,
        .createdAt = marchUtc(4, 5, 6, 7, 89),
        .updatedAt = marchUtc(4, 6, 0, 0, 0),
        .kind = ClipKind::Url,
        .text = QStringLiteral("https://github.com/acme/skills"),
        .contentHash =
            QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"),
        .sourceApp = QStringLiteral("org.mozilla.firefox"),
        .sourceURL = QStringLiteral("https://github.com/acme"),
        .aiState = AIState::Done,
        .tier = Tier::Keeper,
        .collection = Collection::Skills,
        .tags = {QStringLiteral("github")},
        .title = QStringLiteral("Acme skills"),
        .summary = QStringLiteral("Skills for agents."),
        .imageURL = QStringLiteral("media:6f1e2c0a"),
        .site = QStringLiteral("github.com"),
        .skillRepo = SkillRepoRef{QStringLiteral("acme"), QStringLiteral("skills")},
        .pinned = true,
        .copyCount = 3,
        .expiresAt = marchUtc(5, 0, 0, 0, 0),
        .kept = true,
        .readAt = marchUtc(4, 7, 30, 0, 500),
        .note = QStringLiteral("look later"),
        .userTags = QStringList{QStringLiteral("agents"), QStringLiteral("tools")},
        .userCollection = Collection::Tools,
        .readingMinutes = 4,
        .keyPoints = QStringList{QStringLiteral("one")},
        .readingValue = 3,
        .readingReason = QStringLiteral("useful"),
        .ruleSite = QStringLiteral("github.com"),
    };
    // Sets deletedAt to the same instant as updatedAt, one millisecond past the hour, and gives
    // userTags an explicit empty list rather than leaving it unset.
    const Clip deletedAgentClip{
        .id = QUuid::fromString(QStringLiteral("0B5E1F7A-2C4D-4F60-8A1B-9C0D1E2F3A4B")),
        .createdAt = marchUtc(1, 0, 0, 0, 0),
        .updatedAt = marchUtc(2, 12, 0, 0, 1),
        .deletedAt = marchUtc(2, 12, 0, 0, 1),
        .kind = ClipKind::Command,
        .text = QStringLiteral("make test"),
        .contentHash = QStringLiteral("c0ffee"),
        .copyCount = 1,
        .origin = ClipOrigin::Agent,
        .agentClient = QStringLiteral("codex"),
        .kept = false,
        .userTags = QStringList(),
    };
    // 23:59:59.999 is the last millisecond of day 3, so no rounding of the time may spill into the
    // next day.
    const Clip escapedText{
        .id = QUuid::fromString(QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d")),
        .createdAt = marchUtc(3, 23, 59, 59, 999),
        .updatedAt = marchUtc(3, 23, 59, 59, 999),
        .kind = ClipKind::Text,
        .text = QStringLiteral("Grüße, \"quoted\" \\ back\n\ttabbed 雪"),
        .contentHash = QStringLiteral("abc"),
        .copyCount = 12,
    };
    // Each clip passes through WireClip::pushing, so the golden file sees only what pushing keeps.
    return {WireClip::pushing(filed), WireClip::pushing(deletedAgentClip),
            WireClip::pushing(escapedText)};
}

// Members are initialised in declaration order, and api is built from server, secrets and folder,
// so it must stay declared after all three.
class ClientCalls : public testing::Test
{
protected:
    // Every client shares the fixture's FakeSecrets and temporary folder. Its device id "device-7"
    // is what the wire test expects in X-Clip-Device.
    APIClient client(const QUrl &base) const
    {
        return APIClient(base,
                         ClientEnvironment{secrets, folder.path(), QStringLiteral("device-7")});
    }
    // Stores the token under the service name the client reads from. The method can be const
    // because only the object that secrets points to changes. The default "tok-1" is what the
    // tests expect after "Bearer ".
    void signedIn(const char *token = "tok-1") const
    {
        secrets->items.insert(api.tokens().service(), token);
    }
    // Reads the token back through the client's own token store, so it shows what the client
    // wrote. It is std::nullopt when nothing is stored.
    std::optional<QString> storedToken() const { return api.tokens().read(); }

    LocalResponder server;
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    QTemporaryDir folder;
    APIClient api = client(server.base(QStringLiteral("/base")));
};

// One call as it must appear on the wire.
struct WireCall
{
    const char *name;
    // Issues the call on the given client and reports success through succeeded.
    std::function<bool(const APIClient &)> make;
    const char *method;
    // The path and query expected after the "/base" prefix.
    const char *target;
    // True when "Authorization: Bearer tok-1" must be present, false when the header must be
    // absent.
    bool bearer;
    const char *golden; // the body's file in tests/api/data; nullptr when none
    // Enqueued before make runs, so the call finds its answer waiting.
    CannedAnswer answer;
};

class RequestsOnTheWire : public ClientCalls, public testing::WithParamInterface<WireCall>
{};

TEST_P(RequestsOnTheWire, MatchMethodPathHeadersAndBody)
{
    const WireCall &call = GetParam();
    // ensureSession with any stored token sends nothing (see EnsureSessionWithATokenSendsNothing),
    // so it is the one case that must run signed out. Every other case gets tok-1.
    if (QByteArray(call.name) != "EnsureSession")
        signedIn();
    server.enqueue(call.answer);
    EXPECT_TRUE(call.make(api));

    // Exactly one request is required, so last() is surely the request this call made.
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &request = server.last();
    EXPECT_EQ(request.method, call.method);
    EXPECT_EQ(request.target, QByteArray("/base") + call.target);
    EXPECT_EQ(request.header("User-Agent"), APIClient::userAgent().toUtf8());
    // Origin is the full encoded base URL, including its "/base" path.
    EXPECT_EQ(request.header("Origin"), server.base(QStringLiteral("/base")).toEncoded());
    EXPECT_EQ(request.header("X-Clip-Device"), "device-7");
    EXPECT_EQ(request.has("Cookie"), false);
    if (call.bearer)
        EXPECT_EQ(request.header("Authorization"), "Bearer tok-1");
    else
        EXPECT_FALSE(request.has("Authorization"));
    // Calls with a body must label it JSON and match their golden file. Every table entry without
    // a golden file is a GET, and a GET must carry neither a body nor a Content-Type.
    if (call.golden) {
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_TRUE(GoldenFile::matches(request.body, goldenPath(call.golden)));
    } else if (QByteArray(call.method) == "GET") {
        EXPECT_FALSE(request.has("Content-Type"));
        EXPECT_TRUE(request.body.isEmpty());
    }
}

// Gives the lowercase header name. SignInsStoreTheTokenOfTheAnswerHeader uses "Set-Auth-Token", so
// both spellings are covered.
CannedAnswer token(const char *value)
{
    return CannedAnswer{.status = 200, .body = "{}", .headers = {{"set-auth-token", value}}};
}

CannedAnswer json(const char *body)
{
    return CannedAnswer{.status = 200, .body = body};
}

// The success answer shared by calls whose reply carries only an ok field.
const CannedAnswer ok = json(R"({"ok":true})");

// Each test is named after its WireCall's name by the last lambda. Only EnsureSession, Providers,
// HandOffFinish and SkillRepo go without a bearer token. PullLater's cursor 9007199254740993 is
// 2^53 + 1, which a double cannot hold exactly, so the cursor must travel as an exact integer both
// in the query and in the answer. DownloadMedia's answer uses json only to get status 200 around
// raw picture bytes.
INSTANTIATE_TEST_SUITE_P(
    Index, RequestsOnTheWire,
    testing::Values(
        WireCall{"EnsureSession", [](const APIClient &a) { return succeeded(a.ensureSession()); },
                 "POST", "/api/auth/sign-in/anonymous", false, "sign-in-anonymous.json",
                 CannedAnswer{.status = 201, .headers = {{"set-auth-token", "anon-1"}}}},
        WireCall{"SendCode",
                 [](const APIClient &a) {
                     return succeeded(a.sendCode(QStringLiteral("ada@example.com")));
                 },
                 "POST", "/api/auth/email-otp/send-verification-otp", true,
                 "email-otp-send-verification-otp.json", json(R"({"success":true})")},
        WireCall{"VerifyCode",
                 [](const APIClient &a) {
                     return succeeded(
                         a.verifyCode(QStringLiteral("ada@example.com"), QStringLiteral("042917")));
                 },
                 "POST", "/api/auth/sign-in/email-otp", true, "sign-in-email-otp.json",
                 token("t-2")},
        WireCall{
            "AppleWithEverything",
            [](const APIClient &a) {
                // Passes every optional argument, so sign-in-social-full.json holds the code and
                // both names.
                return succeeded(a.signInWithApple(
                    QStringLiteral("eyJhbGciOiJSUzI1NiJ9.e30.c2ln"), QStringLiteral("n0nce-raw"),
                    QStringLiteral("c0de"), QStringLiteral("Ada"), QStringLiteral("Lovelace")));
            },
            "POST", "/api/auth/sign-in/social", true, "sign-in-social-full.json", token("t-3")},
        WireCall{"AppleWithTokenOnly",
                 [](const APIClient &a) {
                     // With the code and both names absent, the body must match the minimal golden
                     // file.
                     return succeeded(a.signInWithApple(
                         QStringLiteral("eyJhbGciOiJSUzI1NiJ9.e30.c2ln"),
                         QStringLiteral("n0nce-raw"), std::nullopt, std::nullopt, std::nullopt));
                 },
                 "POST", "/api/auth/sign-in/social", true, "sign-in-social-minimal.json",
                 token("t-3")},
        WireCall{"AppleWithGivenNameOnly",
                 [](const APIClient &a) {
                     // Only the given name is set, so the body's name part must hold it alone.
                     return succeeded(
                         a.signInWithApple(QStringLiteral("eyJhbGciOiJSUzI1NiJ9.e30.c2ln"),
                                           QStringLiteral("n0nce-raw"), std::nullopt,
                                           QStringLiteral("Ada"), std::nullopt));
                 },
                 "POST", "/api/auth/sign-in/social", true, "sign-in-social-given-name.json",
                 token("t-3")},
        WireCall{"Providers", [](const APIClient &a) { return succeeded(a.signInProviders()); },
                 "GET", "/api/sign-in/providers", false, nullptr,
                 json(R"({"google":true,"apple":false})")},
        WireCall{"HandOffStart",
                 [](const APIClient &a) {
                     // The second argument is passed through to the start request's body.
                     return succeeded(a.startBrowserSignIn(
                         BrowserSignIn::Provider::Google,
                         QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM")));
                 },
                 "POST", "/api/auth-handoff/start", true, "auth-handoff-start.json",
                 json(R"({"url":"http://127.0.0.1:9/auth-handoff/page?h=abc"})")},
        WireCall{"HandOffFinish",
                 [](const APIClient &a) {
                     // Finishing a browser sign-in goes without a bearer token, because the
                     // one-time code stands in for it.
                     return succeeded(a.finishBrowserSignIn(
                         QStringLiteral("one-time-code"),
                         QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")));
                 },
                 "POST", "/api/auth-handoff/finish", false, "auth-handoff-finish.json",
                 token("t-4")},
        WireCall{"DeleteAccount", [](const APIClient &a) { return succeeded(a.deleteAccount()); },
                 "POST", "/api/account/delete", true, "account-delete.json", ok},
        WireCall{"PendingInstalls",
                 [](const APIClient &a) { return succeeded(a.pendingInstalls()); }, "GET",
                 "/api/installs", true, nullptr, json(R"({"requests":[]})")},
        WireCall{"ResolveInstalled",
                 [](const APIClient &a) {
                     // true and false for the same request id must produce two different golden
                     // bodies, done and dismissed.
                     return succeeded(a.resolveInstall(QStringLiteral("req-1"), true));
                 },
                 "POST", "/api/installs/req-1/resolve", true, "installs-resolve-done.json", ok},
        WireCall{"ResolveDismissed",
                 [](const APIClient &a) {
                     return succeeded(a.resolveInstall(QStringLiteral("req-1"), false));
                 },
                 "POST", "/api/installs/req-1/resolve", true, "installs-resolve-dismissed.json",
                 ok},
        WireCall{
            "RequestInstall",
            [](const APIClient &a) {
                return succeeded(
                    a.requestInstall(QStringLiteral("acme"), QStringLiteral("skills")));
            },
            "POST", "/api/installs", true, "installs-request.json",
            json(
                R"({"id":"req-2","owner":"acme","repo":"skills","createdAt":"2025-03-04T05:06:07.089Z"})")},
        WireCall{"SkillUpdates",
                 [](const APIClient &a) {
                     // The second entry has a full URL as its source and an empty last field, so
                     // the golden file also shows how an empty value is written.
                     return succeeded(a.skillUpdates(
                         {{QStringLiteral("pdf"), QStringLiteral("acme/skills"),
                           QStringLiteral("skills/pdf/SKILL.md"), QStringLiteral("3f2a")},
                          {QStringLiteral("web"), QStringLiteral("https://github.com/x/y.git"),
                           QStringLiteral("web"), QString()}}));
                 },
                 "POST", "/api/skills/updates", true, "skills-updates.json",
                 json(R"({"updates":[]})")},
        WireCall{"SiteRules", [](const APIClient &a) { return succeeded(a.siteRules()); }, "GET",
                 "/api/rules", true, nullptr, json(R"({"rules":[]})")},
        WireCall{"DeleteSiteRule",
                 [](const APIClient &a) {
                     return succeeded(a.deleteSiteRule(QStringLiteral("github.com")));
                 },
                 "POST", "/api/rules/delete", true, "rules-delete.json", ok},
        WireCall{"UndoSiteRule",
                 [](const APIClient &a) { return succeeded(a.undoSiteRule(clipID)); }, "POST",
                 "/api/rules/undo", true, "rules-undo.json", ok},
        WireCall{"Search",
                 [](const APIClient &a) {
                     // "a+b & c/é?" must become a%2Bb%20%26%20c%2F%C3%A9%3F. A space becomes %20
                     // rather than "+", a literal "+" is escaped, and é goes out as its UTF-8
                     // bytes C3 A9.
                     return succeeded(a.search(QStringLiteral("a+b & c/é?"), 20));
                 },
                 "GET", "/api/search?q=a%2Bb%20%26%20c%2F%C3%A9%3F&limit=20", true, nullptr,
                 json(R"({"results":[]})")},
        WireCall{"EmptySearch",
                 [](const APIClient &a) { return succeeded(a.search(QString(), 20)); }, "GET",
                 "/api/search?q=&limit=20", true, nullptr, json(R"({"results":[]})")},
        WireCall{"Article", [](const APIClient &a) { return succeeded(a.article(clipID)); }, "GET",
                 "/api/library/article?id=6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f", true, nullptr,
                 json(R"({"markdown":"# A","minutes":1,"words":12,"source":"page"})")},
        WireCall{"SkillRepo",
                 [](const APIClient &a) {
                     // Fetching a skill repository needs no token, and the owner and repository
                     // name form the path directly.
                     return succeeded(
                         a.skillRepo(QStringLiteral("acme"), QStringLiteral("agent-skills")));
                 },
                 "GET", "/api/skills/acme/agent-skills", false, nullptr, json("{}")},
        WireCall{"Push", [](const APIClient &a) { return succeeded(a.push(pushedClips())); },
                 "POST", "/api/sync/push", true, "sync-push.json",
                 json(R"({"cursor":7,"accepted":[],"rejected":[]})")},
        WireCall{"Pull", [](const APIClient &a) { return succeeded(a.pull(0)); }, "GET",
                 "/api/sync/pull?since=0", true, nullptr,
                 json(R"({"cursor":0,"clips":[],"more":false})")},
        WireCall{"PullLater",
                 [](const APIClient &a) { return succeeded(a.pull(9007199254740993)); }, "GET",
                 "/api/sync/pull?since=9007199254740993", true, nullptr,
                 json(R"({"cursor":9007199254740993,"clips":[],"more":false})")},
        WireCall{"Account", [](const APIClient &a) { return succeeded(a.account()); }, "GET",
                 "/api/account", true, nullptr, json(R"({"userId":"u-1","anonymous":true})")},
        WireCall{"DownloadMedia",
                 [](const APIClient &a) { return succeeded(a.downloadMedia(clipID)); }, "GET",
                 clipPath, true, nullptr, json("\xff\xd8\xff")}),
    [](const testing::TestParamInfo<WireCall> &info) { return std::string(info.param.name); });

// No answer is enqueued for either call here, so only the recorded requests are checked.
TEST_F(ClientCalls, PictureAndDiagnosticBodiesTravelUnchanged)
{
    signedIn();
    // A JPEG start and end marker around 5000 zero bytes, so any cut at an embedded NUL would
    // change the body.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(5000, '\0') + "\xff\xd9";
    EXPECT_TRUE(succeeded(api.uploadMedia(clipID, jpeg)));
    EXPECT_EQ(server.last().method, "PUT");
    EXPECT_EQ(server.last().target, QByteArray("/base") + clipPath);
    EXPECT_EQ(server.last().header("Content-Type"), "image/jpeg");
    EXPECT_EQ(server.last().header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(server.last().body, jpeg);

    const QByteArray payload = R"({"crash":{"signal":11}})";
    // The diagnostic payload must arrive byte for byte, labelled JSON, with no re-encoding.
    resultOf(api.uploadDiagnostic(payload));
    EXPECT_EQ(server.last().method, "POST");
    EXPECT_EQ(server.last().target, "/base/api/diagnostics");
    EXPECT_EQ(server.last().header("Content-Type"), "application/json");
    EXPECT_EQ(server.last().body, payload);
}

TEST_F(ClientCalls, DownloadGivesThePictureBytes)
{
    signedIn();
    // The 0x00 byte inside the picture checks that the returned QByteArray is not cut at a NUL.
    const QByteArray jpeg("\xff\xd8\x00\x01\xff\xd9", 6);
    server.enqueue(CannedAnswer{.status = 200, .body = jpeg});
    EXPECT_EQ(resultOf(api.downloadMedia(clipID)), jpeg);
}

TEST_F(ClientCalls, EnsureSessionWithATokenSendsNothing)
{
    signedIn(""); // even an empty token counts
    EXPECT_TRUE(succeeded(api.ensureSession()));
    // No request at all goes out, because a stored token, even an empty one, means a session
    // already exists.
    EXPECT_TRUE(server.requests().isEmpty());
}

// The token is there, only locked away or in a keyring that does not answer: no new
// anonymous session takes its place, and no call goes out without it.
TEST_F(ClientCalls, AKeyringOutOfReachSendsNothing)
{
    signedIn("kept");
    // Each pass pairs a member pointer to one of FakeSecrets' flags with the error that flag must
    // produce. The flag is cleared again at the end of the pass, so the next pass starts with a
    // reachable keyring.
    for (const auto &[state, error] :
         {std::pair{&FakeSecrets::locked, SyncError::keyringLocked()},
          std::pair{&FakeSecrets::silent, SyncError::keyringSilent()}}) {
        (*secrets).*state = true;
        // Both ensureSession and an authorised call must report the keyring's state, rather than
        // noToken or a new anonymous sign-in.
        EXPECT_EQ(failureOf<SyncError>(api.ensureSession()), error);
        EXPECT_EQ(failureOf<SyncError>(api.account()), error);
        EXPECT_TRUE(server.requests().isEmpty());
        (*secrets).*state = false;
    }
    // Neither failure may have overwritten or erased the stored token.
    EXPECT_EQ(storedToken(), QStringLiteral("kept"));
}

TEST_F(ClientCalls, SignInsStoreTheTokenOfTheAnswerHeader)
{
    // Status 201 with an empty body still counts as a sign-in, because the token comes only from
    // the header.
    server.enqueue(
        CannedAnswer{.status = 201, .body = "", .headers = {{"Set-Auth-Token", "anon-1"}}});
    ASSERT_TRUE(succeeded(api.ensureSession()));
    EXPECT_EQ(storedToken(), QStringLiteral("anon-1"));

    server.enqueue(token("signed-in"));
    ASSERT_TRUE(succeeded(api.verifyCode(QStringLiteral("a@example.com"), QStringLiteral("1"))));
    // verifyCode goes out under the anonymous token, and its answer's token then replaces it.
    EXPECT_EQ(server.last().header("Authorization"), "Bearer anon-1");
    EXPECT_EQ(storedToken(), QStringLiteral("signed-in"));
}

// A sign-in that ends while an anonymous session is being made keeps its token when the
// anonymous answer arrives after it.
TEST_F(ClientCalls, AnAnonymousSessionAnsweredAfterASignInLeavesItsToken)
{
    // held keeps this answer back until server.release(), so the sign-in below can land while the
    // anonymous request is in flight.
    server.enqueue(CannedAnswer{
        .status = 201, .body = "", .headers = {{"Set-Auth-Token", "anon-late"}}, .held = true});
    const QFuture<void> anonymous = api.ensureSession();
    // Waits until the request has reached the server, so the token stored next arrives strictly
    // during the call.
    ASSERT_TRUE(eventually([&] { return !server.requests().isEmpty(); }));
    signedIn("signed-in");
    server.release();
    EXPECT_TRUE(succeeded(anonymous));
    // The late anonymous answer must succeed without replacing the token stored meanwhile.
    EXPECT_EQ(storedToken(), QStringLiteral("signed-in"));
}

TEST_F(ClientCalls, SignInWithoutTheHeaderFailsAndKeepsTheToken)
{
    const QByteArray longBody(1000, 'x');
    // A 200 answer without the token header counts as a failure.
    server.enqueue(CannedAnswer{.status = 200, .body = longBody});
    // Only the first 200 characters of the 1000-byte body are kept for ensureSession.
    EXPECT_EQ(failureOf<SyncError>(api.ensureSession()),
              SyncError::http(200, QString(200, QLatin1Char('x'))));
    EXPECT_FALSE(storedToken());

    signedIn("anon-1");
    server.enqueue(CannedAnswer{.status = 200, .body = longBody});
    EXPECT_EQ(
        failureOf<SyncError>(api.finishBrowserSignIn(QStringLiteral("c"), QStringLiteral("v"))),
        SyncError::http(200, QString(300, QLatin1Char('x'))));
    EXPECT_EQ(storedToken(), QStringLiteral("anon-1"));
}

TEST_F(ClientCalls, RefusedCodeKeepsTheAnonymousToken)
{
    signedIn("anon-1");
    // The header is present, but a 401 status means its token must be ignored.
    server.enqueue(CannedAnswer{.status = 401,
                                .body = R"({"error":"invalid code"})",
                                .headers = {{"set-auth-token", "must-not-be-taken"}}});
    EXPECT_EQ(failureOf<SyncError>(
                  api.verifyCode(QStringLiteral("a@example.com"), QStringLiteral("000000"))),
              SyncError::http(401, QStringLiteral(R"({"error":"invalid code"})")));
    EXPECT_EQ(storedToken(), QStringLiteral("anon-1"));
}

TEST_F(ClientCalls, AuthorizedCallsWithoutATokenSendNothing)
{
    // Each call ends in QFuture<void>, with an empty then() discarding typed results, so that all
    // of them fit in one list.
    const QList<std::function<QFuture<void>()>> calls{
        [&] { return api.sendCode(QStringLiteral("a@example.com")); },
        [&] { return api.verifyCode(QStringLiteral("a@example.com"), QStringLiteral("1")); },
        [&] { return api.signInWithApple(QStringLiteral("t"), QStringLiteral("n"), {}, {}, {}); },
        [&] {
            return api.startBrowserSignIn(BrowserSignIn::Provider::Apple, QStringLiteral("c"))
                .then([](QUrl) {});
        },
        [&] { return api.deleteAccount(); },
        [&] { return api.pendingInstalls().then([](QList<InstallRequest>) {}); },
        [&] { return api.resolveInstall(QStringLiteral("r"), true); },
        [&] { return api.requestInstall(QStringLiteral("o"), QStringLiteral("r")); },
        [&] { return api.skillUpdates({}).then([](QList<SkillUpdate>) {}); },
        [&] { return api.siteRules().then([](QList<SiteRule>) {}); },
        [&] { return api.deleteSiteRule(QStringLiteral("s")); },
        [&] { return api.undoSiteRule(clipID); },
        [&] { return api.search(QStringLiteral("q"), 20).then([](QList<SearchHit>) {}); },
        [&] { return api.article(clipID).then([](Article) {}); },
        [&] { return api.push({}).then([](PushResult) {}); },
        [&] { return api.pull(0).then([](PullResult) {}); },
        [&] { return api.account().then([](AccountInfo) {}); },
        [&] { return api.uploadMedia(clipID, "jpeg"); },
        [&] { return api.downloadMedia(clipID).then([](QByteArray) {}); },
    };
    for (qsizetype at = 0; at < calls.size(); ++at)
        EXPECT_EQ(failureOf<SyncError>(calls[at]()), SyncError::noToken()) << "call " << at;
    // socketRequest throws at once instead of returning a future.
    EXPECT_THROW(api.socketRequest(), SyncError);
    // Without a token, uploadDiagnostic still resolves successfully. The check below shows it also
    // sent nothing.
    EXPECT_TRUE(succeeded(api.uploadDiagnostic("{}")));
    EXPECT_TRUE(server.requests().isEmpty());
}

// A keyring that takes its time over each lookup, until it is let go.
class SlowSecrets : public FakeSecrets
{
public:
    // Records the calling thread under the mutex, then blocks until the gate is released. After 5
    // seconds tryAcquire gives up, so a broken test cannot hang for ever.
    Lookup lookup(const QString &service) override
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_threads.append(QThread::currentThread());
        }
        gate.tryAcquire(1, 5'000);
        return FakeSecrets::lookup(service);
    }

    QList<QThread *> threads() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_threads;
    }

    // Each release lets one waiting lookup finish.
    QSemaphore gate;

private:
    // Mutable so the const threads() can lock it. It guards m_threads, because lookups may run on
    // several threads at once.
    mutable QMutex m_mutex;
    QList<QThread *> m_threads;
};

// The caller never waits for the keyring: the token is read on another thread, the call goes
// once it is there, and a call cancelled meanwhile is not sent at all.
TEST_F(ClientCalls, TheTokenIsReadOffTheCallersThread)
{
    // A separate client with the slow keyring, so that both lookups below block on the gate.
    const auto slow = std::make_shared<SlowSecrets>();
    slow->items.insert(api.tokens().service(), "tok-1");
    const APIClient waiting(server.base(QStringLiteral("/base")),
                            ClientEnvironment{slow, folder.path(), QStringLiteral("device-7")});
    server.enqueue(json(R"({"results":[]})"));

    QFuture<QList<SearchHit>> asked = waiting.search(QStringLiteral("asked"), 20);
    QFuture<QList<SearchHit>> dropped = waiting.search(QStringLiteral("dropped"), 20);
    // The search cannot have finished yet, because its token lookup is still waiting on the gate.
    EXPECT_FALSE(asked.isFinished());
    // Cancelled before its lookup returns, so the request must never be sent.
    dropped.cancel();
    // Two permits, one for each blocked lookup.
    slow->gate.release(2);

    EXPECT_TRUE(succeeded(asked));
    // settle waits for the cancelled future to finish, so the counts below are final.
    ASSERT_TRUE(settle(dropped));
    EXPECT_TRUE(dropped.isCanceled());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.last().header("Authorization"), "Bearer tok-1");
    // Both lookups ran, including the cancelled one's, yet only one request went out. Neither
    // lookup ran on the test's own thread.
    EXPECT_EQ(slow->threads().size(), 2);
    EXPECT_FALSE(slow->threads().contains(QThread::currentThread()));
}

TEST_F(ClientCalls, SignOutForgetsTheTokenWithoutAsking)
{
    signedIn();
    // Clears the token without any network call, so the following sendCode fails with noToken.
    api.signOut();
    EXPECT_EQ(failureOf<SyncError>(api.sendCode(QStringLiteral("a@example.com"))),
              SyncError::noToken());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ClientCalls, BadPathIdentifiersAreRefusedBeforeSending)
{
    signedIn();
    // A request id containing "../" is refused with an Http error whose status is 0, before any
    // request is sent.
    const SyncError refused =
        *failureOf<SyncError>(api.resolveInstall(QStringLiteral("../account/delete"), true));
    EXPECT_EQ(refused.kind(), SyncError::Case::Http);
    EXPECT_EQ(refused.status(), 0);
    // Each pair holds a bad owner or repository name: "..", a slash, an empty repository, or a
    // query character.
    for (const auto &[owner, repo] :
         {std::pair{"acme", ".."}, std::pair{"..", "x"}, std::pair{"a/b", "c"},
          std::pair{"acme", ""}, std::pair{"acme", "x?y"}}) {
        const auto error =
            failureOf<SyncError>(api.skillRepo(QString::fromUtf8(owner), QString::fromUtf8(repo)));
        // Prints the pair, so a failure shows which input got through.
        ASSERT_TRUE(error) << owner << "/" << repo;
        EXPECT_EQ(error->status(), 0);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ClientCalls, ErrorStatusesKeepTheStartOfTheBody)
{
    signedIn();
    QByteArray body;
    // Builds 1000 bytes in which each digit 0–9 repeats ten times and the cycle repeats ten times.
    // The first 300 bytes are therefore three full cycles.
    for (int at = 0; at < 100; ++at)
        body += QByteArray::number(at % 10).repeated(10);
    const QString first300 = QString::fromLatin1(body.left(300));
    const QString first200 = QString::fromLatin1(body.left(200));

    server.enqueue({404, body});
    // A 404 from siteRules keeps the first 300 characters of the body.
    EXPECT_EQ(failureOf<SyncError>(api.siteRules()), SyncError::http(404, first300));
    server.enqueue({404, "ten bytes!"});
    // A body shorter than the limit is kept whole.
    EXPECT_EQ(failureOf<SyncError>(api.skillRepo(QStringLiteral("a"), QStringLiteral("b"))),
              SyncError::http(404, QStringLiteral("ten bytes!")));
    server.enqueue({500, body});
    // Article, upload and download failures keep only the first 200 characters, whether the status
    // is 500 or 503.
    EXPECT_EQ(failureOf<SyncError>(api.article(clipID)), SyncError::http(500, first200));
    server.enqueue({500, body});
    EXPECT_EQ(failureOf<SyncError>(api.uploadMedia(clipID, "x")), SyncError::http(500, first200));
    server.enqueue({503, body});
    EXPECT_EQ(failureOf<SyncError>(api.downloadMedia(clipID)), SyncError::http(503, first200));
}

TEST_F(ClientCalls, NotFoundHasItsOwnMeaningForArticlesAndPictures)
{
    signedIn();
    server.enqueue({404, "none"});
    // A 404 answer becomes ArticleError for articles and MediaError for pictures, instead of
    // SyncError.
    EXPECT_TRUE(failureOf<ArticleError>(api.article(clipID)));
    server.enqueue({404, "none"});
    EXPECT_TRUE(failureOf<MediaError>(api.uploadMedia(clipID, "x")));
    server.enqueue({404, "none"});
    EXPECT_TRUE(failureOf<MediaError>(api.downloadMedia(clipID)));
}

TEST_F(ClientCalls, SuccessThatDoesNotDecodeIsADecodingError)
{
    signedIn();
    server.enqueue({204, ""});
    // An empty 204 answer is not JSON, even though the status is a success.
    EXPECT_EQ(failureOf<DecodingError>(api.deleteAccount())->kind(), DecodingError::Case::NotJson);
    server.enqueue({200, "{}"});
    // The error's path names the missing field, here "rules".
    EXPECT_EQ(failureOf<DecodingError>(api.siteRules())->path(), QStringLiteral("rules"));
    server.enqueue({200, "{}"});
    EXPECT_EQ(failureOf<DecodingError>(api.deleteSiteRule(QStringLiteral("s")))->path(),
              QStringLiteral("ok"));
    server.enqueue({200, R"({"ok":false})"});
    // Only the presence of "ok" is checked: false decodes successfully.
    EXPECT_TRUE(succeeded(api.deleteSiteRule(QStringLiteral("s"))));
    server.enqueue({200, R"({"results":[{"clip":{"id":"x"},"score":1}]})"});
    // Paths use indexes and dots, pointing into the first hit's clip to its missing createdAt.
    EXPECT_EQ(failureOf<DecodingError>(api.search(QStringLiteral("q"), 20))->path(),
              QStringLiteral("results[0].clip.createdAt"));
    server.enqueue({200, R"({"words":1})"});
    EXPECT_TRUE(failureOf<DecodingError>(api.article(clipID)));
    // A file: URL in "url" is rejected as a decoding error at "url".
    server.enqueue({200, R"({"url":"file:///etc/passwd"})"});
    EXPECT_EQ(failureOf<DecodingError>(
                  api.startBrowserSignIn(BrowserSignIn::Provider::Google, QStringLiteral("c")))
                  ->path(),
              QStringLiteral("url"));
    // Without a "url" field the answer fails to decode, even though it carries a link.
    server.enqueue({200, R"({"link":"https://x.example"})"});
    EXPECT_TRUE(failureOf<DecodingError>(
        api.startBrowserSignIn(BrowserSignIn::Provider::Google, QStringLiteral("c"))));
}

TEST_F(ClientCalls, AnswersAreUnwrapped)
{
    signedIn();
    server.enqueue(
        json(R"({"rules":[{"site":"github.com","collection":"tools","createdAt":"2025-03-04"}]})"));
    // The rules array is unwrapped into SiteRule values in site, collection, createdAt order.
    EXPECT_EQ(resultOf(api.siteRules()),
              (QList<SiteRule>{{QStringLiteral("github.com"), QStringLiteral("tools"),
                                QStringLiteral("2025-03-04")}}));
    server.enqueue(json(R"({"url":"https://clip.example/auth-handoff/page?h=1"})"));
    EXPECT_EQ(resultOf(api.startBrowserSignIn(BrowserSignIn::Provider::Apple, QStringLiteral("c"))),
              QUrl(QStringLiteral("https://clip.example/auth-handoff/page?h=1")));
    server.enqueue(
        json(R"({"updates":[{"name":"pdf","owner":"acme","repo":"skills","path":"pdf"}]})"));
    // skillUpdates returns the entries of "updates", here one.
    EXPECT_EQ(resultOf(api.skillUpdates({})).size(), 1);
}

TEST_F(ClientCalls, RedirectToAnotherOriginIsNotFollowed)
{
    signedIn();
    // A second responder, so that the redirect points to a different origin.
    LocalResponder elsewhere;
    server.enqueue(CannedAnswer{
        .status = 307,
        .body = "",
        .headers = {{"Location", elsewhere.base(QStringLiteral("/api/account")).toEncoded()}}});
    const auto error = failureOf<TransportError>(api.account());
    ASSERT_TRUE(error);
    // The 307 must not be followed, and Qt's InsecureRedirectError is passed through.
    EXPECT_EQ(error->code(), QNetworkReply::InsecureRedirectError);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(ClientCalls, TransportFailurePassesAsItCame)
{
    // The responder is destroyed as the scope ends, so its address has nothing listening on it.
    QUrl closed = server.base();
    {
        LocalResponder gone;
        closed = gone.base();
    }
    const APIClient offline = client(closed);
    const auto error = failureOf<TransportError>(offline.signInProviders());
    ASSERT_TRUE(error);
    // Nothing listens at the address, so the connection is refused and the error keeps Qt's own
    // code.
    EXPECT_EQ(error->code(), QNetworkReply::ConnectionRefusedError);
}

TEST_F(ClientCalls, AnswerThatIsNotHttpHasStatusZero)
{
    QTemporaryDir root;
    // Lays out a directory so that the providers path exists as a plain file under a file: base
    // URL.
    QDir(root.path()).mkpath(QStringLiteral("api/sign-in"));
    QFile file(root.filePath(QStringLiteral("api/sign-in/providers")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"google":true,"apple":true})");
    file.close();
    const APIClient local = client(QUrl::fromLocalFile(root.path()));
    // With a file: base, the token service name is "clip.session.default".
    EXPECT_EQ(local.tokens().service(), QStringLiteral("clip.session.default"));
    // Reading a file yields a body but no HTTP status, so the body is reported as an Http error
    // with status 0.
    EXPECT_EQ(failureOf<SyncError>(local.signInProviders()),
              SyncError::http(0, QStringLiteral(R"({"google":true,"apple":true})")));
}

TEST_F(ClientCalls, WorksFromAThreadOfItsOwn)
{
    signedIn();
    server.enqueue(json(R"({"userId":"u-9","anonymous":false})"));
    QThread worker;
    worker.start();
    QObject context;
    // The context lives on the worker, so the lambda below runs there.
    context.moveToThread(&worker);
    QFuture<AccountInfo> future;
    QNetworkAccessManager *session = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            // BlockingQueuedConnection holds this thread until the lambda returns, so session and
            // future are both set before they are read.
            session = APIClient::makeSession();
            future = api.account();
        },
        Qt::BlockingQueuedConnection);
    EXPECT_EQ(session->thread(), &worker);
    // A session made on the test's thread is a different object from the one made on the worker.
    EXPECT_NE(session, APIClient::makeSession());
    EXPECT_EQ(resultOf(future).userId, QStringLiteral("u-9"));
    // The thread is stopped and joined before its QThread object is destroyed.
    worker.quit();
    worker.wait();
}

} // namespace
