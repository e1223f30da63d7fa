#include "server/endpoints/SocketEndpoint.h"

#include "server/core/ChangeHub.h"
#include "server/core/HttpReply.h"
#include "server/core/Routes.h"
#include "store/DatabaseError.h"

#include <QHttpServerRouterRule>
#include <QWebSocket>

namespace {

// Matches only requests that carry a valid bearer token, so that Qt hands the socket over
// only for those; everything else reaches the missing handler.
class AuthorizedRule : public QHttpServerRouterRule
{
public:
    AuthorizedRule(const BearerAuth *auth, const QString &pathPattern, RouterHandler handler)
        : QHttpServerRouterRule(pathPattern, std::move(handler))
        , m_auth(auth)
    {}

protected:
    bool matches(const QHttpServerRequest &request, QRegularExpressionMatch *match) const override
    {
        if (!QHttpServerRouterRule::matches(request, match))
            return false;
        try {
            return m_auth->optionalAccount(request).has_value();
        } catch (const DatabaseError &) {
            return false;
        }
    }

private:
    const BearerAuth *m_auth;
};

} // namespace

SocketEndpoint::SocketEndpoint(const BearerAuth &auth, ChangeHub &hub)
    : m_auth(auth)
    , m_hub(hub)
{}

void SocketEndpoint::addRoutes(QHttpServer &server)
{
    server.route<AuthorizedRule>(
        &m_auth, QString::fromLatin1(Routes::socket.path),
        [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            // An upgrade is answered by the WebSocket handshake: nothing may be written here.
            if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) != 0) {
                HttpReply::error(HttpReply::Status::UpgradeRequired,
                                 QStringLiteral("a WebSocket upgrade is required"))
                    .write(std::move(responder));
            }
        });
    QObject::connect(&server, &QAbstractHttpServer::newWebSocketConnection, &m_hub,
                     [this, &server] { accept(server); });
}

void SocketEndpoint::accept(QHttpServer &server)
{
    while (server.hasPendingWebSocketConnections()) {
        QWebSocket *socket = server.nextPendingWebSocketConnection().release();
        std::optional<ServerAccount> account;
        try {
            account = m_auth.accountOf(socket->request().rawHeader("Authorization"));
        } catch (const DatabaseError &) {
            account.reset();
        }
        if (!account) {
            socket->close(QWebSocketProtocol::CloseCode(4001), QStringLiteral("unauthorized"));
            socket->deleteLater();
            continue;
        }
        m_hub.adopt(socket, account->id);
    }
}
