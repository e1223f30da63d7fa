/*
 * Drives PageFetcher against CannedSite, a loopback server that answers by request path with fixed
 * bytes. Each test checks two things: the page handed to the fetch callback, and how many
 * connections the site accepted. SetUp registers every canned answer first. fetched then builds a
 * fetcher with the given policy and limits, starts one fetch and waits for its callback.
 */
#include "server/articles/PageFetcher.h"

#include "common/Eventually.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A web site on loopback that answers each request with fixed bytes chosen by its path and
// then closes the connection; a path it does not know gets no answer at all.
class CannedSite
{
public:
    CannedSite()
    {
        // Each pending socket is counted on acceptance, before any byte arrives, so a connection
        // the site never answers still counts in connections().
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free port, which origin() reads back from serverPort().
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    void serve(const QByteArray &path, const QByteArray &answer) { m_answers.insert(path, answer); }
    QByteArray origin(const char *host = "127.0.0.1") const
    {
        return "http://" + QByteArray(host) + ':' + QByteArray::number(m_server.serverPort());
    }
    int connections() const { return m_connections; }

private:
    void answer(QTcpSocket *socket)
    {
        // A request may arrive over several readyRead signals. The bytes so far are kept in a
        // dynamic property of the socket until the blank line that ends the head shows up.
        const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n"))
            return;
        // The path is the second space-separated word of the request line, so "GET /page HTTP/1.1"
        // gives "/page".
        const QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
        // An unknown path leaves the connection open and silent, which the "/silent" fetch relies
        // on.
        if (!m_answers.contains(path))
            return;
        socket->write(m_answers.value(path));
        // The close ends a body that has no length, as for "/unframed". It also cuts "/short"
        // after 6 of its 40 declared bytes.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_answers;
    int m_connections = 0;
};

PageFetcher::Limits smallPageLimits()
{
    PageFetcher::Limits limits;
    // 16 bytes is above the 14-byte pages and below the 40-byte "/long" body, so only that body
    // meets the cap.
    limits.maxBytes = 16;
    limits.maxRedirects = 5;
    return limits;
}

class PageFetcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray site = m_site.origin();
        m_site.serve("/page", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                              "Content-Length: 14\r\n\r\n<p>kestrel</p>");
        m_site.serve("/chunked", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n6\r\n<p>kes\r\n"
                                 "8\r\ntrel</p>\r\n0\r\n\r\n");
        m_site.serve("/unframed",
                     "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>kestrel</p>");
        m_site.serve("/long", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 40\r\n"
                              "\r\n<p>kestrels hover and hunt</p>..........");
        m_site.serve("/short", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                               "Content-Length: 40\r\n\r\n<p>kes");
        m_site.serve("/gone", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone");
        m_site.serve("/garbage", "SSH-2.0-OpenSSH\r\n\r\n");
        m_site.serve("/moved",
                     "HTTP/1.1 302 Found\r\nLocation: /page\r\nContent-Length: 0\r\n\r\n");
        m_site.serve("/elsewhere", "HTTP/1.1 301 Moved\r\nLocation: " + site +
                                       "/chunked\r\nContent-Length: 0\r\n\r\n");
        m_site.serve("/loop", "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
        // 0.0.0.0 reaches this very site, but the policy refuses it as a destination.
        m_site.serve("/unspecified", "HTTP/1.1 302 Found\r\nLocation: " + m_site.origin("0.0.0.0") +
                                         "/page\r\nContent-Length: 0\r\n\r\n");
    }

    std::optional<FetchedPage> fetched(const QByteArray &address, AddressPolicy policy,
                                       PageFetcher::Limits limits = smallPageLimits())
    {
        PageFetcher fetcher(policy, limits);
        // The outer optional tells whether the callback ran, and the inner one whether it gave a
        // page. A callback that never ran comes back as no page.
        std::optional<std::optional<FetchedPage>> result;
        fetcher.fetch(QUrl::fromEncoded(address), [&result](std::optional<FetchedPage> page) {
            result.emplace(std::move(page));
        });
        EXPECT_TRUE(eventually([&result] { return result.has_value(); })) << address.data();
        return result.value_or(std::nullopt);
    }

    CannedSite m_site;
};

struct FetchCase
{
    const char *name;
    const char *path;
    const char *body; // null when the fetch gives no page
    const char *finalPath;
    int connections;
};

// gtest prints a parameter with this, so failures show the case name rather than the struct's
// bytes.
void PrintTo(const FetchCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class PageFetcherCaseTest : public PageFetcherTest, public testing::WithParamInterface<FetchCase>
{};

TEST_P(PageFetcherCaseTest, GivesThePageOfAnOkAnswerOnly)
{
    const FetchCase &given = GetParam();

    const std::optional<FetchedPage> page =
        fetched(m_site.origin() + given.path, AddressPolicy(true));

    if (given.body) {
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->body, given.body);
        EXPECT_EQ(page->contentType, "text/html");
        EXPECT_EQ(page->url.path(), given.finalPath);
    } else {
        EXPECT_FALSE(page.has_value());
    }
    EXPECT_EQ(m_site.connections(), given.connections);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PageFetcherCaseTest,
    testing::Values(FetchCase{"ByLength", "/page", "<p>kestrel</p>", "/page", 1},
                    FetchCase{"Chunked", "/chunked", "<p>kestrel</p>", "/chunked", 1},
                    FetchCase{"EndedByTheClose", "/unframed", "<p>kestrel</p>", "/unframed", 1},
                    FetchCase{"CutAtTheCap", "/long", "<p>kestrels hove", "/long", 1},
                    FetchCase{"BodyCutShort", "/short", nullptr, "", 1},
                    FetchCase{"NotFound", "/gone", nullptr, "", 1},
                    FetchCase{"NotHttp", "/garbage", nullptr, "", 1},
                    FetchCase{"Redirected", "/moved", "<p>kestrel</p>", "/page", 2},
                    FetchCase{"RedirectedToAnAddress", "/elsewhere", "<p>kestrel</p>", "/chunked",
                              2},
                    FetchCase{"RedirectsBeyondTheCap", "/loop", nullptr, "", 6},
                    FetchCase{"RedirectedToARefusedAddress", "/unspecified", nullptr, "", 1}),
    [](const testing::TestParamInfo<FetchCase> &info) { return info.param.name; });

TEST_F(PageFetcherTest, NeverConnectsToAnAddressThePolicyRefuses)
{
    // The default policy must refuse both a literal loopback address and a name for it without
    // ever reaching the site.
    for (const char *host : {"127.0.0.1", "localhost"}) {
        EXPECT_FALSE(fetched(m_site.origin(host) + "/page", AddressPolicy()).has_value()) << host;
    }

    EXPECT_EQ(m_site.connections(), 0);
}

TEST_F(PageFetcherTest, GivesUpOnASiteThatNeverAnswers)
{
    PageFetcher::Limits limits = smallPageLimits();
    limits.timeoutMs = TestBuild::scaledMs(500);

    EXPECT_FALSE(fetched(m_site.origin() + "/silent", AddressPolicy(true), limits).has_value());
    // One connection shows the fetch reached the site and failed by its timeout, not by a refusal
    // before connecting.
    EXPECT_TRUE(eventually([this] { return m_site.connections() == 1; }));
}

} // namespace
