/*
 * `PageFetcher` hands each request to a `PageFetch` it owns and tracks by ticket. A fetch checks
 * the URL and resolves the host. It checks every resolved address against the policy, then
 * connects to the first one over TCP or TLS and writes an HTTP/1.1 GET. Received bytes go into a
 * `PageResponseReader` until it reports complete or failed. A redirect restarts the same path with
 * the new URL. Timeout, cancel and every failure go through `finish`, which runs the callback at
 * most once, drops the socket and schedules the fetch's deletion.
 */
#include "server/articles/PageFetcher.h"

#include "server/articles/PageResponseReader.h"

#include <QHostInfo>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr QLatin1String userAgent("QuillmoorServer/0.1 (article reader)");

} // namespace

// One fetch, with its redirects; deletes itself when done.
class PageFetcher::PageFetch : public QObject
{
public:
    PageFetch(const AddressPolicy &policy, const PageFetcher::Limits &limits,
              PageFetcher::Done done, QObject *parent)
        : QObject(parent)
        , m_policy(policy)
        , m_limits(limits)
        , m_done(std::move(done))
    {
        // One deadline covers the lookups, redirects and reading. After `finish` it does nothing,
        // because `m_done` is empty, and deleting the fetch cancels it.
        QTimer::singleShot(m_limits.timeoutMs, this, [this] { fail(); });
    }

    // Aborts a pending lookup, so its callback cannot reach a deleted fetch.
    ~PageFetch() override
    {
        if (m_lookupId >= 0)
            QHostInfo::abortHostLookup(m_lookupId);
    }

    // Runs for the first URL and again for each redirect. Clearing the user info keeps credentials
    // out of the URL reported in the result. A literal IP address skips the lookup but is still
    // checked by the policy in `connectTo`.
    void start(const QUrl &url)
    {
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            fail();
            return;
        }
        m_url = url;
        m_url.setUserInfo(QString());
        const QHostAddress literal(url.host());
        if (!literal.isNull()) {
            connectTo(literal);
            return;
        }
        m_lookupId = QHostInfo::lookupHost(url.host(), this, [this](const QHostInfo &info) {
            m_lookupId = -1;
            resolved(info);
        });
    }

    qint64 received() const { return m_received; }

    void fail() { finish(std::nullopt); }

private:
    void resolved(const QHostInfo &info)
    {
        const QList<QHostAddress> addresses = info.addresses();
        // Every address of the name must be allowed: one public answer does not vouch for
        // a private one the connection might end up at.
        if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
            fail();
            return;
        }
        for (const QHostAddress &address : addresses) {
            if (!m_policy.allows(address)) {
                fail();
                return;
            }
        }
        connectTo(addresses.first());
    }

    // The policy check is repeated here because literal addresses arrive without a lookup. Each
    // connection gets a fresh reader, so a redirect's response never mixes with the next one. TLS
    // connects to the checked address and passes the URL's host as the peer name.
    void connectTo(const QHostAddress &address)
    {
        if (!m_policy.allows(address)) {
            fail();
            return;
        }
        m_reader.emplace(m_limits.maxBytes, m_limits.maxHeadBytes);
        const bool secure = m_url.scheme().toLower() == QLatin1String("https");
        const quint16 port = quint16(m_url.port(secure ? 443 : 80));
        dropSocket();
        if (secure) {
            auto *socket = new QSslSocket(this);
            m_socket = socket;
            connect(socket, &QSslSocket::encrypted, this, &PageFetch::sendRequest);
            wireUp();
            socket->connectToHostEncrypted(address.toString(), port, m_url.host());
        } else {
            m_socket = new QTcpSocket(this);
            connect(m_socket, &QTcpSocket::connected, this, &PageFetch::sendRequest);
            wireUp();
            m_socket->connectToHost(address, port);
        }
    }

    // On `disconnected`, the bytes still buffered are read before `finish`, which lets a body
    // delimited by the close complete. A remote close is ignored as an error because that handler
    // ends the read.
    void wireUp()
    {
        QTcpSocket *socket = m_socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            feed(socket->readAll());
            afterRead();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            feed(socket->readAll());
            m_reader->finish();
            afterRead();
        });
        connect(socket, &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    // The peer closing the connection ends a body framed by the close.
                    if (error == QAbstractSocket::RemoteHostClosedError)
                        return;
                    fail();
                });
    }

    void feed(const QByteArray &bytes)
    {
        m_received += bytes.size();
        m_reader->feed(bytes);
    }

    void sendRequest()
    {
        QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (m_url.hasQuery())
            target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
        if (m_url.port() != -1)
            host += ':' + QByteArray::number(m_url.port());
        m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                        "\r\nUser-Agent: " + QByteArray(userAgent.data()) +
                        "\r\nAccept: text/html,application/xhtml+xml,text/plain;q=0.8\r\n"
                        "Accept-Encoding: identity\r\nConnection: close\r\n\r\n");
    }

    // Nothing happens until the reader settles, and a truncated body counts as complete. A 3xx
    // status without a Location header fails as a non-200 response. The counter is raised before
    // the check, so with `maxRedirects` at 5 the sixth redirect fails. Location is resolved
    // against the current URL.
    void afterRead()
    {
        using State = PageResponseReader::State;
        if (m_reader->state() == State::Failed) {
            fail();
            return;
        }
        if (m_reader->state() != State::Complete)
            return;
        const int status = m_reader->status();
        const QByteArray location = m_reader->header("Location");
        if (status >= 300 && status < 400 && !location.isEmpty()) {
            if (++m_redirects > m_limits.maxRedirects) {
                fail();
                return;
            }
            const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
            dropSocket();
            start(next);
            return;
        }
        if (status != 200) {
            fail();
            return;
        }
        finish(FetchedPage{m_url, m_reader->header("Content-Type"), m_reader->body()});
    }

    // Silences the socket before closing it, so that its last signals reach no one.
    void dropSocket()
    {
        if (!m_socket)
            return;
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }

    // `m_done` is emptied first, so a later timeout, cancel or socket signal does nothing. The
    // callback runs last; since deletion is only scheduled, the fetch stays valid while the
    // callback runs, and the callback may start or cancel other fetches.
    void finish(std::optional<FetchedPage> page)
    {
        if (!m_done)
            return;
        const PageFetcher::Done done = std::exchange(m_done, nullptr);
        dropSocket();
        deleteLater();
        done(std::move(page));
    }

    AddressPolicy m_policy;
    PageFetcher::Limits m_limits;
    PageFetcher::Done m_done;
    QUrl m_url;
    int m_lookupId = -1;
    int m_redirects = 0;
    qint64 m_received = 0;
    QPointer<QTcpSocket> m_socket;
    std::optional<PageResponseReader> m_reader;
};

PageFetcher::PageFetcher(AddressPolicy policy, Limits limits, QObject *parent)
    : QObject(parent)
    , m_policy(policy)
    , m_limits(limits)
{}

// Tickets count up from 1, so 0 never names a fetch. The fetch is registered before `start`
// because `start` can fail at once and call `done`, which removes the ticket.
PageFetcher::Ticket PageFetcher::fetch(const QUrl &url, Done done)
{
    const Ticket ticket = ++m_lastTicket;
    auto *fetch = new PageFetch(
        m_policy, m_limits,
        [this, ticket, done = std::move(done)](std::optional<FetchedPage> page) {
            m_underWay.remove(ticket);
            done(std::move(page));
        },
        this);
    m_underWay.insert(ticket, fetch);
    fetch->start(url);
    return ticket;
}

// Unknown or ended tickets give 0.
qint64 PageFetcher::received(Ticket ticket) const
{
    const PageFetch *fetch = m_underWay.value(ticket);
    return fetch ? fetch->received() : 0;
}

// Unknown tickets are ignored. `fail` runs the callback immediately.
void PageFetcher::cancel(Ticket ticket)
{
    if (PageFetch *fetch = m_underWay.value(ticket))
        fetch->fail();
}

#include "moc_PageFetcher.cpp"
