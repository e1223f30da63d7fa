/*
 * Checks ReaderWindow and its ArticleReader against a real server process that may fetch from
 * loopback, and a local QHttpServer site that serves test pages. SetUp registers the site's routes
 * and ensures a session. savedLink stores a link clip in the library and, by default, pushes it to
 * the server. open builds a window whose environment sends article calls through a hook that
 * counts requests and keeps the last future. The tests cover reading, failures, a page timeout on
 * the fake clock, marking read by scroll share, a read made elsewhere, requests never sent, a
 * secret's title and a hostile page's limits.
 */
#include "ui/reader/ArticleReader.h"

#include "api/LocalResponder.h"
#include "common/ScrollBars.h"
#include "fakes/FakeUrlOpener.h"
#include "library/LibraryTestSupport.h"
#include "ui/kit/ActionButton.h"
#include "ui/reader/ArticleBody.h"
#include "ui/reader/ArticleHeader.h"
#include "ui/reader/ReaderWindow.h"
#include "ui/reader/model/ReaderRules.h"

#include <QHttpServer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextDocument>

using namespace std::chrono_literals;

namespace {

// The title appears both in the head and as the article's h1, which lets a test check that the
// heading is left out of the body.
QByteArray pageOf(const QString &title, const QString &body)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "</head><body><article><h1>%1</h1>%2</article></body></html>")
        .arg(title, body)
        .toUtf8();
}

// Each paragraph carries its index, so 300 of them make an article long enough to scroll.
QString paragraphs(int count)
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<p>Kestrels hover into the wind and drop on voles in the grass, "
                               "paragraph %1.</p>")
                    .arg(i);
    return body;
}

// A site that takes a request and answers only when told.
class HeldSite
{
public:
    // Port 0 takes any free port. Accepted sockets are kept unanswered, so the request stays
    // pending until release.
    HeldSite()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // The loop drains every queued connection, since several can be pending when the
            // signal fires.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                m_held.append(socket);
        });
    }

    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1/held").arg(m_server.serverPort());
    }
    bool holding() const { return !m_held.isEmpty(); }

    // Each held socket gets a full response whose Content-Length is the page size, and is then
    // disconnected. The sockets stay in m_held.
    void release(const QByteArray &page)
    {
        for (QTcpSocket *socket : std::as_const(m_held)) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                          "Content-Length: " +
                          QByteArray::number(page.size()) + "\r\n\r\n" + page);
            socket->disconnectFromHost();
        }
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_held;
};

class ArticleReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Routes are set only once the server process is running, and its errors are printed if it
        // is not.
        ASSERT_TRUE(server.isRunning()) << server.errors().toStdString();
        site.route("/kestrel", [] {
            return QHttpServerResponse("text/html", pageOf(QStringLiteral("The kestrel"),
                                                           QStringLiteral("<p>Kestrels hover "
                                                                          "&amp; hunt.</p>")));
        });
        site.route("/long", [] {
            return QHttpServerResponse("text/html",
                                       pageOf(QStringLiteral("Long"), paragraphs(300)));
        });
        site.route("/gone",
                   [] { return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound); });
        // One article holds 10000 table rows, 10000 nested divs, 100000 opening brackets and "word
        // " repeated 200000 times, which is 1,000,000 characters.
        site.route("/hostile", [] {
            QString rows;
            for (int i = 0; i < 10000; ++i)
                rows += QStringLiteral("<tr><td>%1</td><td>cell</td></tr>").arg(i);
            const QString deep = QStringLiteral("<div>").repeated(10000) + QStringLiteral("deep") +
                                 QStringLiteral("</div>").repeated(10000);
            const QString brackets =
                QStringLiteral("<p>") + QString(100000, u'[') + QStringLiteral("</p>");
            const QString megabyte = QStringLiteral("<p>") +
                                     QStringLiteral("word ").repeated(200000) +
                                     QStringLiteral("</p>");
            const QString table = QStringLiteral("<table>") + rows + QStringLiteral("</table>");
            return QHttpServerResponse(
                "text/html", pageOf(QStringLiteral("Hostile"), table + deep + brackets + megabyte));
        });
        // listen returns 0 on failure, which the assert catches.
        sitePort = site.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(sitePort, 0);
        // The session is settled before any test pushes clips or asks for articles.
        settled(client().ensureSession());
    }

    ClientEnvironment clientEnvironment() const
    {
        return {library.secrets, library.folder.path(), QStringLiteral("reader-test")};
    }
    APIClient client() const { return APIClient(server.baseUrl(), clientEnvironment()); }

    // The API base defaults to the server. A test can pass another base, such as a local
    // responder, or clear it afterward.
    ReaderEnvironment environment(std::optional<QUrl> base = std::nullopt)
    {
        ReaderEnvironment result{.apiBase = base.value_or(server.baseUrl()),
                                 .client = clientEnvironment(),
                                 .clock = *library.clock,
                                 .opener = &opener};
        // The hook counts every article call and keeps its future. Tests then check that none was
        // sent, or wait for a late answer.
        result.article = [this](const APIClient &api, const QUuid &id) {
            ++requests;
            lastCall = api.article(id);
            return lastCall;
        };
        return result;
    }

    QString pageAddress(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(sitePort).arg(path);
    }

    // A link clip in the library and, unless told otherwise, on the server.
    Clip savedLink(const QString &address, bool pushed = true)
    {
        // The content hash comes from the address text, and updatedAt starts equal to createdAt.
        Clip clip{.id = QUuid::createUuid(),
                  .createdAt = library.clock->now(),
                  .kind = ClipKind::Url,
                  .text = address,
                  .contentHash = ContentHash::ofText(address)};
        clip.updatedAt = clip.createdAt;
        // The clip that ingest returns replaces the local copy, so it is the stored version that
        // is pushed and returned.
        clip = library.store->ingest(clip);
        // A clip that is not pushed stays unknown to the server.
        if (pushed)
            settled(client().push({WireClip::pushing(clip)}));
        return clip;
    }

    std::unique_ptr<ReaderWindow> open(const Clip &clip, ReaderEnvironment env)
    {
        auto window = std::make_unique<ReaderWindow>(*library.store, library.model->edits(), clip,
                                                     std::move(env));
        // A fixed 720 by 600 size gives the scroll tests a stable viewport.
        window->resize(720, 600);
        window->show();
        return window;
    }

    std::unique_ptr<ReaderWindow> openSet(const Clip &clip)
    {
        auto window = open(clip, environment());
        // After isSet, one more pass of the event loop lets the window apply the set article's
        // layout.
        EXPECT_TRUE(eventually([&] { return window->reader()->isSet(); }));
        QCoreApplication::processEvents();
        return window;
    }

    std::optional<QDateTime> readAt(const Clip &clip)
    {
        // This reads the stored clip fresh each time, not the test's copy.
        return library.store->clip(clip.id)->readAt;
    }

    // Members are built in order: the server must exist before library takes its base URL.
    ServerProcess server{{QStringLiteral("--fetch-allow-loopback")}};
    ModelFixture library{server.baseUrl()};
    QHttpServer site;
    quint16 sitePort = 0;
    FakeUrlOpener opener;
    int requests = 0;
    QFuture<Article> lastCall;
};

TEST_F(ArticleReaderTest, ShowsTheArticleWithoutItsTitleHeading)
{
    auto window = openSet(savedLink(pageAddress("/kestrel")));
    ArticleReader &reader = *window->reader();

    EXPECT_EQ(reader.state(), ArticleReader::State::Reading);
    EXPECT_EQ(reader.header()->titleText(), u"The kestrel");
    // The h1 is absent from the body, and &amp; is decoded to &.
    EXPECT_EQ(reader.body()->toPlainText(), u"Kestrels hover & hunt.");
    EXPECT_EQ(reader.footerButton()->text(), u"Mark as Read");
}

TEST_F(ArticleReaderTest, ShowsTheMessageForEveryFailure)
{
    // The responder answers 200 with a body that is no article. Exactly one request reaches it,
    // from the undecodable case.
    LocalResponder undecodable;
    undecodable.enqueue({200, "this is no article"});
    const struct
    {
        const char *name;
        Clip clip;
        std::optional<QUrl> base;
    } cases[] = {
        {"page not found", savedLink(pageAddress("/gone")), std::nullopt},
        {"unknown clip", savedLink(pageAddress("/kestrel") + "?unknown", false), std::nullopt},
        {"undecodable", savedLink(pageAddress("/kestrel") + "?odd", false), undecodable.base()},
    };
    // Each failure ends Unreadable and still offers the browser button. The query strings keep the
    // addresses distinct.
    for (const auto &[name, clip, base] : cases) {
        auto window = open(clip, environment(base));
        EXPECT_TRUE(eventually([&] {
            return window->reader()->state() == ArticleReader::State::Unreadable;
        })) << name;
        EXPECT_TRUE(window->reader()->browserButton()->isVisibleTo(window.get())) << name;
    }
    EXPECT_EQ(undecodable.requests().size(), 1);

    const Clip late = savedLink(pageAddress("/kestrel") + "?stopped");
    // Once the server has exited, a clip opened afterward also ends Unreadable.
    server.terminate();
    ASSERT_TRUE(server.exitCode(10000).has_value());
    auto window = open(late, environment());
    EXPECT_TRUE(
        eventually([&] { return window->reader()->state() == ArticleReader::State::Unreadable; }));
}

TEST_F(ArticleReaderTest, GivesUpAHeldPageAtFifteenSecondsAndDropsItsLateAnswer)
{
    HeldSite held;
    auto window = open(savedLink(held.address()), environment());
    ASSERT_TRUE(eventually([&] { return held.holding(); }));

    // The timeout runs on the library's fake clock. After 14 s the page is still loading, and one
    // more second gives up on it.
    library.clock->advance(14s);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->reader()->state(), ArticleReader::State::Loading);
    library.clock->advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->reader()->state(), ArticleReader::State::Unreadable);

    held.release(pageOf(QStringLiteral("Late"), QStringLiteral("<p>Too late.</p>")));
    // Waiting for the call to finish makes sure the late answer has arrived before the test checks
    // that it was dropped.
    ASSERT_TRUE(eventually([&] { return lastCall.isFinished(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->reader()->state(), ArticleReader::State::Unreadable);
    EXPECT_TRUE(window->reader()->body()->toPlainText().isEmpty());
}

TEST_F(ArticleReaderTest, MarksTheClipReadOnceJustPastTheShare)
{
    const Clip clip = savedLink(pageAddress("/long"));
    auto window = openSet(clip);
    QScrollBar *scroll = window->reader()->scrollArea()->verticalScrollBar();
    // The content has its last height once the article is set, and the scroller spans it.
    ASSERT_TRUE(eventually([&] {
        const ArticleReader &reader = *window->reader();
        return reader.isSet() && scroll->maximum() == reader.contentHeight() -
                                                          reader.scrollArea()->viewport()->height();
    }));
    const int maximum = scroll->maximum();
    ASSERT_GT(maximum, 0);
    EXPECT_TRUE(isSlimScrollBar(*scroll)) << "the kit's slim bar, not the stock one";
    EXPECT_FALSE(readAt(clip));

    // At most the share: the largest value whose progress is not past it.
    const int share = int(std::floor(ReaderRules::readShare * maximum));
    scroll->setValue(share);
    QCoreApplication::processEvents();
    EXPECT_FALSE(readAt(clip));

    // The clock is not advanced before marking, so the stored readAt must equal this time.
    const QDateTime marked = library.clock->now();
    scroll->setValue(share + 1);
    ASSERT_TRUE(eventually([&] { return readAt(clip).has_value(); }));
    EXPECT_EQ(readAt(clip), marked);
    EXPECT_TRUE(eventually([&] { return window->reader()->footerButton()->text() == u"Read ✓"; }));

    // An hour later, scrolling to the end again leaves readAt unchanged: a clip is marked only
    // once.
    library.clock->advance(1h);
    scroll->setValue(maximum - 1);
    scroll->setValue(maximum);
    QCoreApplication::processEvents();
    EXPECT_EQ(readAt(clip), marked);
}

TEST_F(ArticleReaderTest, OpeningAShortArticleDoesNotMarkItRead)
{
    const Clip clip = savedLink(pageAddress("/kestrel"));
    auto window = openSet(clip);
    // A short article has no scroll range and full progress, yet opening it does not mark it read.
    EXPECT_EQ(window->reader()->scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(window->reader()->progress(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(readAt(clip));
}

TEST_F(ArticleReaderTest, FollowsAReadMadeElsewhere)
{
    const Clip clip = savedLink(pageAddress("/kestrel"));
    auto window = openSet(clip);
    EXPECT_EQ(window->readAction()->text(), u"Mark as Read");

    // The read is set through the model, not the window, and both the footer and the window's
    // action follow it.
    library.model->setRead(clip, true);

    EXPECT_TRUE(eventually([&] { return window->reader()->footerButton()->text() == u"Read ✓"; }));
    EXPECT_EQ(window->readAction()->text(), u"Mark as Unread");
}

TEST_F(ArticleReaderTest, SendsNoRequestForListedHostsNoServerOrASecret)
{
    // The secret is left unpushed, then marked password-like, and reloaded so the case holds the
    // updated clip.
    Clip secret = savedLink(pageAddress("/kestrel") + "?secret", false);
    library.store->update(secret.id,
                          [](Clip &clip) { clip.sensitive = SensitiveReason::PasswordLike; });
    secret = *library.store->clip(secret.id);
    ReaderEnvironment noServer = environment();
    // With the base cleared, the reader has no server to ask.
    noServer.apiBase.reset();
    const struct
    {
        const char *name;
        Clip clip;
        ReaderEnvironment env;
        bool offersBrowser;
    } cases[] = {
        {"listed host", savedLink("https://www.Reddit.com/r/birds", false), environment(), true},
        {"subdomain", savedLink("https://old.reddit.com/r/birds", false), environment(), true},
        {"no server", savedLink(pageAddress("/kestrel") + "?none", false), noServer, true},
        {"secret", secret, environment(), false},
    };
    for (const auto &[name, clip, env, offersBrowser] : cases) {
        auto window = open(clip, env);
        // These states are checked right after open, with no wait: each case is Unreadable at
        // once. Only the secret hides the browser option.
        EXPECT_EQ(window->reader()->state(), ArticleReader::State::Unreadable) << name;
        EXPECT_EQ(window->reader()->browserButton()->isVisibleTo(window.get()), offersBrowser)
            << name;
        EXPECT_EQ(window->browserAction()->isVisible(), offersBrowser) << name;
    }
    // None of the cases called the article hook.
    EXPECT_EQ(requests, 0);
}

TEST_F(ArticleReaderTest, ASecretShowsOnlyItsNeutralTitle)
{
    Clip secret = savedLink(QStringLiteral("https://example.com/reset?token=hunter2"), false);
    library.store->update(secret.id, [](Clip &clip) {
        clip.sensitive = SensitiveReason::PasswordLike;
        clip.site = QStringLiteral("example.com");
        clip.summary = QStringLiteral("A reset link");
    });
    // The secret has a site and a summary, but the header shows only the neutral title with empty
    // meta, and opening it in a browser launches nothing.
    auto window = open(*library.store->clip(secret.id), environment());
    window->reader()->openInBrowser();
    EXPECT_EQ(window->reader()->header()->titleText(), u"Password");
    EXPECT_EQ(window->reader()->header()->metaText(), QString());
    EXPECT_TRUE(opener.launched.isEmpty());
}

TEST_F(ArticleReaderTest, KeepsAHostilePageWithinItsBounds)
{
    auto window = open(savedLink(pageAddress("/hostile")), environment());
    // The hostile page gets a longer wait to be set.
    ASSERT_TRUE(eventually([&] { return window->reader()->isSet(); }, 60000));
    const ArticleBody &body = *window->reader()->body();
    qsizetype characters = 0;
    for (qsizetype index = 0; index < body.pageCount(); ++index) {
        const QTextDocument &page = body.page(index);
        // characterCount counts the document's final paragraph separator, hence the minus 1. Block
        // length counts its separator too, hence limit + 1.
        characters += page.characterCount() - 1;
        for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
            ASSERT_LE(block.length(), MarkdownSegments::limit + 1);
    }
    // The text kept across all pages stays at most 2 MiB of characters.
    EXPECT_LE(characters, 2 * 1024 * 1024);
}

} // namespace
