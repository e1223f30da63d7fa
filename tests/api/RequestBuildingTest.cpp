/*
 * Builds requests with APIClient and checks them without sending any: how a base URL and a path
 * are joined, which path segments are accepted, the headers each request carries, the token read
 * from a FakeSecrets store, the User-Agent text and the websocket address. The fixture gives each
 * client a shared FakeSecrets and a temporary folder, so a test puts a token into secrets->items
 * before asking for a request that needs one.
 */
#include "FakeSecrets.h"
#include "api/APIClient.h"
#include "api/RequestPath.h"
#include "api/SyncError.h"
#include "common/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Joined
{
    const char *base;
    const char *path;
    const char *url;
};

class UrlJoining : public testing::TestWithParam<Joined>
{};

TEST_P(UrlJoining, PutsOneSlashBetweenBaseAndPath)
{
    EXPECT_EQ(RequestPath::join(QUrl(QString::fromUtf8(GetParam().base)),
                                QString::fromUtf8(GetParam().path))
                  .toString(QUrl::FullyEncoded),
              QString::fromUtf8(GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlJoining,
    testing::Values(
        Joined{"https://clip.example", "api/rules", "https://clip.example/api/rules"},
        Joined{"https://clip.example/", "api/rules", "https://clip.example/api/rules"},
        Joined{"https://clip.example/v1", "api/rules", "https://clip.example/v1/api/rules"},
        Joined{"https://clip.example/v1/", "api/rules", "https://clip.example/v1/api/rules"},
        Joined{"http://127.0.0.1:8080/a/b", "api/installs/x-1/resolve",
               "http://127.0.0.1:8080/a/b/api/installs/x-1/resolve"},
        Joined{"https://clip.example/caf%C3%A9", "ws", "https://clip.example/caf%C3%A9/ws"}));

class PathSegments : public testing::TestWithParam<std::pair<const char *, bool>>
{};

TEST_P(PathSegments, AllowOnlyPlainNames)
{
    EXPECT_EQ(RequestPath::isSafeSegment(QString::fromUtf8(GetParam().first)), GetParam().second)
        << GetParam().first;
}

// Letters, digits, '-', '_' and '.' pass, even for names made only of dots or starting with one,
// but not "" or "." or ".."; separators, '%', spaces, '?', '#', backslashes and non-ASCII letters
// fail.
INSTANTIATE_TEST_SUITE_P(
    Table, PathSegments,
    testing::Values(std::pair{"acme", true}, std::pair{"agent-skills_2.0", true},
                    std::pair{"...", true}, std::pair{".github", true}, std::pair{"", false},
                    std::pair{".", false}, std::pair{"..", false}, std::pair{"a/b", false},
                    std::pair{"a%2Fb", false}, std::pair{"a b", false}, std::pair{"a?x=1", false},
                    std::pair{"a#b", false}, std::pair{"caf\xc3\xa9", false},
                    std::pair{"a\\b", false}));

class RequestBuilding : public testing::Test
{
protected:
    APIClient client(const char *base) const
    {
        // The third value is the device id that reappears in the X-Clip-Device header.
        return APIClient(QUrl(QString::fromUtf8(base)),
                         ClientEnvironment{secrets, folder.path(), QStringLiteral("device-7")});
    }

    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    QTemporaryDir folder;
};

TEST_F(RequestBuilding, SetsTheCommonHeaders)
{
    // The item name is "clip.session." followed by the base's host, here clip.example.
    secrets->items.insert(QStringLiteral("clip.session.clip.example"), "tok-1");
    const OutgoingRequest built =
        client("https://clip.example/v1/")
            .makeRequest(QStringLiteral("api/rules/delete"), "POST", "{}", true);
    const QNetworkRequest &request = built.request;
    EXPECT_EQ(request.url().toString(), QStringLiteral("https://clip.example/v1/api/rules/delete"));
    EXPECT_EQ(built.method, "POST");
    EXPECT_EQ(built.body, QByteArray("{}"));
    // 30000 ms is the transfer timeout set on every request.
    EXPECT_EQ(request.transferTimeout(), 30000);
    EXPECT_EQ(request.attribute(QNetworkRequest::CacheLoadControlAttribute),
              QNetworkRequest::AlwaysNetwork);
    EXPECT_EQ(request.rawHeader("User-Agent"), APIClient::userAgent().toUtf8());
    // Origin is the base as given, trailing slash kept; compare the slashless base in the next
    // test.
    EXPECT_EQ(request.rawHeader("Origin"), "https://clip.example/v1/");
    EXPECT_EQ(request.rawHeader("X-Clip-Device"), "device-7");
    EXPECT_EQ(request.rawHeader("Content-Type"), "application/json");
    EXPECT_EQ(request.rawHeader("Authorization"), "Bearer tok-1");
}

TEST_F(RequestBuilding, LeavesOutWhatIsNotCalledFor)
{
    secrets->items.insert(QStringLiteral("clip.session.clip.example"), "tok-1");
    const OutgoingRequest built =
        client("https://clip.example")
            .makeRequest(QStringLiteral("api/sign-in/providers"), "GET", std::nullopt, false);
    // With no body there is no Content-Type, and without the authorized flag no Authorization
    // header, even though a token is stored.
    EXPECT_FALSE(built.body);
    EXPECT_FALSE(built.request.hasRawHeader("Content-Type"));
    EXPECT_FALSE(built.request.hasRawHeader("Authorization"));
    EXPECT_EQ(built.request.rawHeader("Origin"), "https://clip.example");
}

TEST_F(RequestBuilding, AuthorizedWithoutTokenFailsWithNoToken)
{
    // With the flag set and no item stored, makeRequest must throw; reaching ADD_FAILURE means it
    // built a request.
    try {
        client("https://clip.example")
            .makeRequest(QStringLiteral("api/account"), "GET", std::nullopt, true);
        ADD_FAILURE();
    } catch (const SyncError &error) {
        EXPECT_EQ(error, SyncError::noToken());
    }
}

TEST_F(RequestBuilding, ReadsTheTokenAfreshForEveryRequest)
{
    // The client exists before any token does; each makeRequest call reads the store again, so the
    // second request carries the new token.
    const APIClient api = client("https://clip.example");
    secrets->items.insert(QStringLiteral("clip.session.clip.example"), "first");
    EXPECT_EQ(api.makeRequest(QStringLiteral("api/account"), "GET", std::nullopt, true)
                  .request.rawHeader("Authorization"),
              "Bearer first");
    secrets->items.insert(QStringLiteral("clip.session.clip.example"), "second");
    EXPECT_EQ(api.makeRequest(QStringLiteral("api/account"), "GET", std::nullopt, true)
                  .request.rawHeader("Authorization"),
              "Bearer second");
}

TEST(UserAgent, NamesTheVersionOrZero)
{
    // An empty version is written as 0.
    EXPECT_EQ(APIClient::userAgentFor(QStringLiteral("1.4.2")),
              QStringLiteral("Quillmoor/1.4.2 (Linux; +https://quillmoor.app)"));
    EXPECT_EQ(APIClient::userAgentFor(QString()),
              QStringLiteral("Quillmoor/0 (Linux; +https://quillmoor.app)"));
}

struct Socket
{
    const char *base;
    const char *url;
};

class SocketAddress : public testing::TestWithParam<Socket>
{};

TEST_P(SocketAddress, TakesTheSchemeFromTheBase)
{
    const auto secrets = std::make_shared<FakeSecrets>();
    const QUrl base(QString::fromUtf8(GetParam().base));
    // TokenStore::serviceFor names the item the client reads for this base.
    secrets->items.insert(TokenStore::serviceFor(base), "tok");
    QTemporaryDir folder;
    const APIClient api(base, ClientEnvironment{secrets, folder.path(), QStringLiteral("d")});
    const QNetworkRequest request = api.socketRequest();
    EXPECT_EQ(request.url().toString(), QString::fromUtf8(GetParam().url));
    EXPECT_EQ(request.rawHeader("Authorization"), "Bearer tok");
}

// http becomes ws, https and any other scheme become wss; host, port and base path stay, with "ws"
// joined after one slash.
INSTANTIATE_TEST_SUITE_P(
    Table, SocketAddress,
    testing::Values(Socket{"http://127.0.0.1:8080", "ws://127.0.0.1:8080/ws"},
                    Socket{"http://127.0.0.1:8080/base/", "ws://127.0.0.1:8080/base/ws"},
                    Socket{"https://clip.example", "wss://clip.example/ws"},
                    Socket{"https://clip.example:8443/v1", "wss://clip.example:8443/v1/ws"},
                    Socket{"ftp://clip.example", "wss://clip.example/ws"}));

TEST(SocketAddress, WithoutTokenFailsWithNoToken)
{
    QTemporaryDir folder;
    const APIClient api(
        QUrl(QStringLiteral("https://clip.example")),
        ClientEnvironment{std::make_shared<FakeSecrets>(), folder.path(), QStringLiteral("d")});
    // socketRequest needs a token just as authorized requests do.
    EXPECT_THROW(api.socketRequest(), SyncError);
}

} // namespace
