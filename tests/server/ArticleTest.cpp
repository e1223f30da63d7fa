/*
 * Tests the server's article lookup at /api/library/article against web sites that the test
 * process serves itself on loopback. ArticleTest runs a QHttpServer with a readable page, a
 * missing page and a redirect. savedLink pushes a url clip for one of these pages, so a lookup by
 * its id makes the server fetch and convert that page. HeldFetchTest and PacedSite add sites that
 * hold connections open or answer slowly, so raw connections from several loopback addresses can
 * fill the server's fetch slots before one more lookup arrives. Two further fixtures check that
 * loopback fetching is refused without its flag and that pages are fetched again when the server
 * runs under its disk reserve.
 */
#include "RawConnection.h"
#include "ServerFixture.h"

#include <QHttpServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The page has a title, an author meta tag, navigation, an article with an entity, a relative
// link, a list and a script, and a footer; the markdown expected in the first test keeps only the
// article's heading, paragraph and list.
const QByteArray page = R"(<!doctype html><html><head><meta charset="utf-8">
<title>The Kestrel | Birds</title><meta name="author" content="Ann Moss"></head>
<body><nav><a href="/">Home</a></nav>
<article><h1>The kestrel</h1><p>Kestrels hover &amp; hunt over <a href="/fields">open fields</a>.</p>
<ul><li>small</li><li>fast</li></ul><script>track()</script></article>
<footer>© Birds</footer></body></html>)";

// A web site on loopback, served by the test process itself.
class ArticleTest : public ServerTest
{
protected:
    QStringList serverArguments() const override { return {"--fetch-allow-loopback"}; }

    void SetUp() override
    {
        ServerTest::SetUp();
        // /kestrel answers the page, /gone answers 404 and /moved answers 302 with a Location of
        // /kestrel; UnkeptArticleTest adds /counted on top of these.
        m_site.route("/kestrel", [] { return QHttpServerResponse("text/html", page); });
        m_site.route("/gone", [] {
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        });
        m_site.route("/moved", [] {
            QHttpServerResponse moved(QHttpServerResponder::StatusCode::Found);
            moved.setHeader("Location", "/kestrel");
            return moved;
        });
        // Port 0 lets the system pick a free port; listen answers 0 when it fails, and the
        // assertion turns that into a setup failure.
        m_port = m_site.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(m_port, 0);
    }

    QString pageAddress(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    // Pushes one clip of kind url for the given page into the token's library and answers its
    // fresh id, so a lookup by that id makes the server fetch that page.
    QString savedLink(const QString &token, const QString &path)
    {
        const QString id = newId();
        push(token, {wireClip(id, pageAddress(path), at(1), {{"kind", "url"}})});
        return id;
    }

    QHttpServer m_site;
    quint16 m_port = 0;
};

TEST_F(ArticleTest, AnswersThePagesReadableTextAsMarkdown)
{
    const QString token = anonymousToken();
    const QString id = savedLink(token, "/kestrel");

    // The id is sent upper-cased, so a 200 here also shows that the lookup matches ids regardless
    // of letter case.
    const HttpProbe::Reply reply = http->get("/api/library/article?id=" + id.toUpper(), token);

    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject article = reply.json();
    // Navigation, the script and the footer are dropped, &amp; becomes &, and the relative /fields
    // link is resolved against the page's own address.
    EXPECT_EQ(article.value("markdown").toString(),
              "# The kestrel\n\nKestrels hover & hunt over [open fields](" +
                  pageAddress("/fields") + ").\n\n- small\n- fast\n");
    // The title comes from the <title> element rather than the h1, and the byline comes from the
    // author meta tag.
    EXPECT_EQ(article.value("title").toString(), "The Kestrel | Birds");
    EXPECT_EQ(article.value("byline").toString(), "Ann Moss");
    EXPECT_EQ(article.value("words").toInteger(), 10);
    EXPECT_EQ(article.value("minutes").toInteger(), 1);
    // source names the address the page was fetched from.
    EXPECT_EQ(article.value("source").toString(), pageAddress("/kestrel"));
}

TEST_F(ArticleTest, FollowsRedirects)
{
    const QString token = anonymousToken();

    const HttpProbe::Reply reply =
        http->get("/api/library/article?id=" + savedLink(token, "/moved"), token);

    EXPECT_EQ(reply.status, 200);
    // The clip was saved with /moved, yet source names /kestrel, the address the redirect led to.
    EXPECT_EQ(reply.json().value("source").toString(), pageAddress("/kestrel"));
}

TEST_F(ArticleTest, AnswersNotFoundWhenThereIsNoText)
{
    const QString token = anonymousToken();
    const QString plain = newId();
    // This clip has no url kind, so the server has no page to fetch for it.
    push(token, {wireClip(plain, "no page here", at(1))});

    // Three kinds of absence each answer 404: a page that itself answers 404, a plain text clip,
    // and an id that no clip has.
    EXPECT_EQ(http->get("/api/library/article?id=" + savedLink(token, "/gone"), token).status, 404);
    EXPECT_EQ(http->get("/api/library/article?id=" + plain, token).status, 404);
    EXPECT_EQ(http->get("/api/library/article?id=" + newId(), token).status, 404);
    // kestrel is not in id form at all, so the request is malformed and answers 400 rather than
    // 404.
    EXPECT_EQ(http->get("/api/library/article?id=kestrel", token).status, 400);
}

// A site that takes connections and never answers: each fetch of it holds its slot.
class HeldFetchTest : public ArticleTest
{
protected:
    void SetUp() override
    {
        ArticleTest::SetUp();
        // m_silent accepts connections but never reads or writes on them, so each fetch the server
        // makes of it stays open and holds its slot.
        ASSERT_TRUE(m_silent.listen(QHostAddress::LocalHost, 0));
        // The loop drains every pending connection into m_held, whose size is the number of
        // fetches that have reached the silent site.
        QObject::connect(&m_silent, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *held = m_silent.nextPendingConnection())
                m_held.append(held);
        });
    }

    QTcpServer m_silent;
    QList<QTcpSocket *> m_held;
};

// Accounts of one address or many, each asking for as many slow pages as it may.
struct HeldFetches
{
    const char *name;
    int addresses;
    int accounts; // of each address
    int requestsPerAccount;
};

// Lets gtest print a parameter by its name alone.
void PrintTo(const HeldFetches &shape, std::ostream *out)
{
    *out << shape.name;
}

class FetchShareTest : public HeldFetchTest, public testing::WithParamInterface<HeldFetches>
{};

TEST_P(FetchShareTest, LeavesOtherAddressesFetchSlotsWhileOneHoldsItsOwn)
{
    // The test sends 16 requests for OneAccount (1×1×16) and for FourAccountsOfOneAddress (1×4×4),
    // and 128 for ThirtyTwoAddresses (32×1×4).
    const int requests = GetParam().addresses * GetParam().accounts * GetParam().requestsPerAccount;
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int p = 0; p < GetParam().addresses; ++p) {
        const std::string from = "127.0.1." + std::to_string(p + 1);
        for (int a = 0; a < GetParam().accounts; ++a) {
            const QString holder = anonymousToken();
            for (int i = 0; i < GetParam().requestsPerAccount; ++i) {
                const QString id = newId();
                const QString address =
                    QStringLiteral("http://127.0.0.1:%1/slow").arg(m_silent.serverPort());
                push(holder, {wireClip(id, address, at(1), {{"kind", "url"}})});
                // Each request gets its own raw connection, which stays open while its fetch is
                // held and can be read later for its status.
                held.push_back(std::make_unique<RawConnection>(server->port(), from.c_str()));
                held.back()->send("GET /api/library/article?id=" + id.toUtf8() +
                                  " HTTP/1.1\r\nAuthorization: Bearer " + holder.toUtf8() +
                                  "\r\n\r\n");
            }
        }
    }
    // Every request has either taken a slot or been told to come back.
    ASSERT_TRUE(eventually([&] {
        // Reads whatever head has arrived on each raw connection and counts the ones answered 503,
        // which found no slot left for them.
        const auto busy = std::count_if(held.begin(), held.end(), [](const auto &request) {
            request->readHead(0);
            return request->status() == 503;
        });
        // Sockets held at the silent site plus 503 replies must account for every request; until
        // they do, some request is still on its way.
        return busy + m_held.size() == requests;
    }));

    // This fresh account comes from the probe's own address, which no holder used, and its lookup
    // of the fast page must still find a slot.
    const QString other = anonymousToken();
    const HttpProbe::Reply reply =
        http->get("/api/library/article?id=" + savedLink(other, "/kestrel"), other);

    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
}

// The shapes are one account flooding, four accounts of one address splitting the same flood, and
// thirty-two addresses that each ask a little.
INSTANTIATE_TEST_SUITE_P(Hostile, FetchShareTest,
                         testing::Values(HeldFetches{"OneAccount", 1, 1, 16},
                                         HeldFetches{"FourAccountsOfOneAddress", 1, 4, 4},
                                         HeldFetches{"ThirtyTwoAddresses", 32, 1, 4}),
                         [](const testing::TestParamInfo<HeldFetches> &info) {
                             return info.param.name;
                         });

// A site whose pages come at a pace of its own: "/quiet" sends nothing at all; "/paced/N" an
// article of N pieces of 25,600 bytes, one every 100 ms (256 KB a second), then closes.
class PacedSite
{
public:
    PacedSite()
    {
        // Each accepted socket gets its own readyRead handler, and m_connections counts the
        // sockets so a test can wait for each fetch to arrive.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [socket] { answer(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString page(const QString &path) const
    {
        // Built from whatever port listen picked in the constructor.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int connections() const { return m_connections; }

private:
    static void answer(QTcpSocket *socket)
    {
        // Request bytes may arrive over several reads, so they are gathered in a property of the
        // socket until the blank line that ends the head.
        const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        // The answering flag makes sure each socket is answered once, however many reads arrive
        // after the head.
        if (!head.contains("\r\n\r\n") || socket->property("answering").toBool())
            return;
        socket->setProperty("answering", true);
        // The path is the second word of the request line; for example, GET /paced/30 HTTP/1.1
        // gives /paced/30.
        const QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
        // Any other path, /quiet among them, gets no answer at all, and its connection stays open.
        if (!path.startsWith("/paced/"))
            return;
        // The reply uses HTTP/1.0 with no Content-Length, so the body runs until the connection
        // closes.
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body><article>");
        // mid(7) skips the seven characters of /paced/, so /paced/30 gives 30 pieces.
        const int pieces = path.mid(7).toInt();
        // The timer is a child of the socket, so it goes away along with the socket.
        auto *pace = new QTimer(socket);
        QObject::connect(
            pace, &QTimer::timeout, socket, [socket, pace, pieces, sent = 0]() mutable {
                // A 25-byte sentence repeated 1024 times makes 25,600 bytes of text per piece,
                // each inside its own paragraph.
                socket->write("<p>" + QByteArray("Kestrels hover and hunt. ").repeated(1024) +
                              "</p>");
                // At one piece every 100 ms, /paced/30 finishes in about 3 s and /paced/120 in
                // about 12 s.
                if (++sent < pieces)
                    return;
                pace->stop();
                socket->write("</article></body></html>");
                // Closing the connection ends the body.
                socket->disconnectFromHost();
            });
        pace->start(100);
    }

    QTcpServer m_server;
    int m_connections = 0;
};

// Every fetch slot held by pages of the given paces, one lookup from each of four addresses,
// then one more lookup of a fast page.
struct SlotsHeld
{
    const char *name;
    QStringList pages;
    int status;                // of the lookup that finds the slots held
    QList<int> holderStatuses; // 0: still fetching once that lookup is answered
};

void PrintTo(const SlotsHeld &shape, std::ostream *out)
{
    *out << shape.name;
}

class SlowSlotTest : public ArticleTest, public testing::WithParamInterface<SlotsHeld>
{
protected:
    QStringList serverArguments() const override
    {
        // Four slots in all, so four holders fill every one of them.
        return {"--fetch-allow-loopback", "--max-fetches", "4"};
    }

    PacedSite m_paced;
};

TEST_P(SlowSlotTest, AWaitingLookupTakesTheSlotOfTheFetchFurthestBelowTheFloor)
{
    std::vector<std::unique_ptr<RawConnection>> holders;
    for (const QString &path : GetParam().pages) {
        const QString holder = anonymousToken();
        const QString id = newId();
        push(holder, {wireClip(id, m_paced.page(path), at(1), {{"kind", "url"}})});
        // The holders come from distinct addresses, so no per-address share refuses any of them
        // before all the slots are full.
        const std::string from = "127.0.1." + std::to_string(holders.size() + 1);
        holders.push_back(std::make_unique<RawConnection>(server->port(), from.c_str()));
        holders.back()->send("GET /api/library/article?id=" + id.toUtf8() +
                             " HTTP/1.1\r\nAuthorization: Bearer " + holder.toUtf8() + "\r\n\r\n");
        // One after the other, so that their ages are in the order asked.
        ASSERT_TRUE(eventually([&] { return m_paced.connections() == int(holders.size()); }));
    }

    // This fifth lookup finds all four slots held, and it either takes one of them or is answered
    // 503.
    const QString other = anonymousToken();
    const HttpProbe::Reply reply =
        http->get("/api/library/article?id=" + savedLink(other, "/kestrel"), other);

    EXPECT_EQ(reply.status, GetParam().status) << reply.body.toStdString();
    QList<int> statuses;
    // Reads every holder's head and answers false while any holder that is expected to get an
    // answer still shows 0, so the wait ends once all expected answers are in.
    const auto answered = [&] {
        statuses.clear();
        for (size_t at = 0; at < holders.size(); ++at) {
            holders[at]->readHead(0);
            statuses.append(holders[at]->status());
        }
        for (int at = 0; at < statuses.size(); ++at) {
            if (GetParam().holderStatuses[at] != 0 && statuses[at] == 0)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(eventually(answered));
    // The zeros must match too: a holder that is expected to keep fetching must not have been
    // answered.
    EXPECT_EQ(statuses, GetParam().holderStatuses);
}

// When every page is quiet, the oldest holder gets 404 and gives way. A single quiet page gives
// way even though it is the youngest. Four pages sending at 256 KB a second keep their slots, and
// the lookup gets 503. The /paced/30 fetches finish within about 3 s, each answered 200, and the
// lookup takes a freed slot.
INSTANTIATE_TEST_SUITE_P(
    Paces, SlowSlotTest,
    testing::Values(SlotsHeld{"QuietPagesTheOldestGivesWay",
                              {"/quiet", "/quiet", "/quiet", "/quiet"},
                              200,
                              {404, 0, 0, 0}},
                    SlotsHeld{"OnlyTheQuietPageGivesWayNotTheOlderPacedOnes",
                              {"/paced/120", "/paced/120", "/paced/120", "/quiet"},
                              200,
                              {0, 0, 0, 404}},
                    SlotsHeld{"PagesAtPaceKeepTheirSlotsAndTheWaitEnds",
                              {"/paced/120", "/paced/120", "/paced/120", "/paced/120"},
                              503,
                              {0, 0, 0, 0}},
                    SlotsHeld{"AFetchThatEndsLeavesItsSlotToTheWaitingLookup",
                              {"/paced/30", "/paced/30", "/paced/30", "/paced/30"},
                              200,
                              {200, 200, 200, 200}}),
    [](const testing::TestParamInfo<SlotsHeld> &info) { return info.param.name; });

class GuardedArticleTest : public ArticleTest
{
protected:
    // Without --fetch-allow-loopback, the server will not fetch from 127.0.0.1.
    QStringList serverArguments() const override { return {}; }
};

TEST_F(GuardedArticleTest, RefusesToFetchFromLoopback)
{
    const QString token = anonymousToken();

    // The refused fetch answers 404, the same as a page that has no text.
    EXPECT_EQ(http->get("/api/library/article?id=" + savedLink(token, "/kestrel"), token).status,
              404);
}

// Under the disk's reserve an article is still served, but read from its page each time.
class UnkeptArticleTest : public ArticleTest
{
protected:
    void SetUp() override
    {
        ArticleTest::SetUp();
        // Counts every fetch the server makes of this page.
        m_site.route("/counted", [this] {
            ++m_fetches;
            return QHttpServerResponse("text/html", page);
        });
    }

    int m_fetches = 0;
};

TEST_F(UnkeptArticleTest, AnArticleIsServedButNotKeptUnderTheReserve)
{
    const QString token = anonymousToken();
    const QString id = savedLink(token, "/counted");
    // The clip is saved through the first server, which must stop and exit with code 0 before a
    // second server opens the same data folder.
    server->terminate();
    ASSERT_EQ(server->exitCode(10000), 0);
    // before is kept until the test ends rather than dropped, and the new server is handed its
    // data folder.
    const std::unique_ptr<ServerProcess> before = std::move(server);
    // A disk reserve of 100000000 MB cannot be met, so the new server runs under its reserve.
    server = std::make_unique<ServerProcess>(QStringList{"--fetch-allow-loopback", "--data",
                                                         before->dataFolder(), "--disk-reserve-mb",
                                                         "100000000"});
    ASSERT_TRUE(server->isRunning()) << server->errors().toStdString();
    // The probe is rebuilt for the new server's address.
    http = std::make_unique<HttpProbe>(server->baseUrl());

    // Each of the two lookups must fetch the page again; a kept article would have served the
    // second ask without a fetch.
    for (int ask = 0; ask < 2; ++ask) {
        const int fetched = m_fetches;
        EXPECT_EQ(http->get("/api/library/article?id=" + id, token).status, 200);
        EXPECT_EQ(m_fetches, fetched + 1) << "ask " << ask;
    }
}

} // namespace
