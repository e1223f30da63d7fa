#include "common/Eventually.h"
#include "fakes/FakeUpdateFeed.h"
#include "platform/NetworkUpdateFeed.h"
#include "ui/shell/Updater.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers every request with one canned HTTP reply.
class CannedFeed
{
public:
    explicit CannedFeed(QByteArray body)
        : m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Connection: close\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                socket->disconnectFromHost();
            });
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(m_server.serverPort()));
    }

private:
    QTcpServer m_server;
    QByteArray m_body;
};

struct FeedCase
{
    const char *name;
    QByteArray body;
    Updater::Result::Outcome outcome;
    std::optional<FeedFailure> failure;
};

void PrintTo(const FeedCase &c, std::ostream *os)
{
    *os << c.name;
}

class FeedTable : public testing::TestWithParam<FeedCase>
{};

TEST_P(FeedTable, TheAnswerIsReadAndCompared)
{
    const FeedCase &c = GetParam();
    CannedFeed canned(c.body);
    NetworkUpdateFeed feed;
    Updater checker(canned.url(), feed, QStringLiteral("0.1.0"));
    std::optional<Updater::Result> result;
    checker.check([&](const Updater::Result &answer) { result = answer; });
    ASSERT_TRUE(eventually([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(result->outcome, c.outcome);
    EXPECT_EQ(result->failure, c.failure);
    if (c.outcome == Updater::Result::Outcome::Newer) {
        EXPECT_EQ(result->version, QStringLiteral("0.2.0"));
        EXPECT_EQ(result->page, QUrl(QStringLiteral("https://example.com/0.2")));
    }
}

using Outcome = Updater::Result::Outcome;

INSTANTIATE_TEST_SUITE_P(
    Table, FeedTable,
    testing::Values(FeedCase{"Newer", R"({"version":"0.2.0","page":"https://example.com/0.2"})",
                             Outcome::Newer, std::nullopt},
                    FeedCase{"Same", R"({"version":"0.1","page":"https://example.com/0.1"})",
                             Outcome::Current, std::nullopt},
                    FeedCase{"Older", R"({"version":"0.0.9","page":"https://example.com/0.0.9"})",
                             Outcome::Current, std::nullopt},
                    FeedCase{"NotJson", "version=0.2", Outcome::Failed, FeedFailure::Malformed},
                    FeedCase{"NoVersion", R"({"page":"https://example.com"})", Outcome::Failed,
                             FeedFailure::Malformed},
                    FeedCase{"NotAVersion", R"({"version":"soon","page":"https://example.com"})",
                             Outcome::Failed, FeedFailure::Malformed},
                    FeedCase{"RemoteHttpPage",
                             R"({"version":"0.2.0","page":"http://example.com/0.2"})",
                             Outcome::Failed, FeedFailure::Malformed},
                    FeedCase{"FilePage", R"({"version":"0.2.0","page":"file:///etc/passwd"})",
                             Outcome::Failed, FeedFailure::Malformed},
                    FeedCase{"Oversized",
                             R"({"version":"0.2.0","page":"https://example.com/","pad":")" +
                                 QByteArray(NetworkUpdateFeed::sizeLimit, 'x') + R"("})",
                             Outcome::Failed, FeedFailure::Oversized}),
    [](const testing::TestParamInfo<FeedCase> &info) { return info.param.name; });

struct ConfigCase
{
    const char *name;
    QJsonValue value;
    bool enabled;
};

void PrintTo(const ConfigCase &c, std::ostream *os)
{
    *os << c.name;
}

class FeedAddresses : public testing::TestWithParam<ConfigCase>
{};

TEST_P(FeedAddresses, OnlyAnEncryptedFeedTurnsTheCheckOn)
{
    QJsonObject properties;
    if (!GetParam().value.isUndefined())
        properties.insert(Updater::propertyKey, GetParam().value);
    EXPECT_EQ(Updater::configuredFeed(properties).has_value(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FeedAddresses,
    testing::Values(ConfigCase{"Unset", QJsonValue(QJsonValue::Undefined), false},
                    ConfigCase{"Https", QStringLiteral("https://example.com/feed.json"), true},
                    ConfigCase{"LoopbackHttp", QStringLiteral("http://127.0.0.1:9/feed"), true},
                    ConfigCase{"LocalhostHttp", QStringLiteral("http://localhost/feed"), true},
                    ConfigCase{"RemoteHttp", QStringLiteral("http://example.com/feed.json"), false},
                    ConfigCase{"File", QStringLiteral("file:///tmp/feed.json"), false},
                    ConfigCase{"NotText", 5, false}),
    [](const testing::TestParamInfo<ConfigCase> &info) { return info.param.name; });

TEST(UpdateCheck, NothingIsAskedUntilTheButtonIsPressed)
{
    FakeUpdateFeed feed;
    feed.result = FeedEntry{QStringLiteral("0.2.0"), QUrl(QStringLiteral("https://example.com"))};
    Updater checker(QUrl(QStringLiteral("https://example.com/feed.json")), feed,
                    QStringLiteral("0.1.0"));
    EXPECT_TRUE(feed.fetched.isEmpty());
    int answers = 0;
    checker.check([&](const Updater::Result &) { ++answers; });
    checker.check([&](const Updater::Result &) { ++answers; });
    EXPECT_EQ(feed.fetched.size(), 2);
    EXPECT_EQ(answers, 2);
}

TEST(UpdateCheck, WithoutAFeedTheCheckIsOff)
{
    FakeUpdateFeed feed;
    Updater checker(std::nullopt, feed, QStringLiteral("0.1.0"));
    EXPECT_FALSE(checker.enabled());
    checker.check([](const Updater::Result &) { FAIL(); });
    EXPECT_TRUE(feed.fetched.isEmpty());
}

} // namespace
