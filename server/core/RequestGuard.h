#pragma once

#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <functional>

// The listening socket, in front of Qt's HTTP layer. Each connection it accepts is watched
// before the HTTP layer reads it: the guard looks at every request head as it arrives and
// answers on its own, then closes, when the head is too slow or too large (408, 431), when
// a route that needs a bearer token has none (401), or when a body would pass its route's
// cap (413, chunked bodies counted as they arrive). A head must come within the head
// time-out, a body must keep arriving at a minimum rate, a connection idle between requests
// is closed, and "Connection: close" closes after the answer. Connections beyond the total
// or the per-address cap are closed as soon as they are accepted, so that descriptors never
// run out. A WebSocket upgrade passes through and is left alone afterwards.
class RequestGuard : public QTcpServer
{
public:
    struct Limits
    {
        int maxConnections = 2048;
        int maxPeerConnections = 64;
        std::chrono::milliseconds headTimeout{10'000};
        std::chrono::milliseconds idleTimeout{30'000};
        // A body must keep arriving at one MiB per this much time.
        std::chrono::milliseconds bodyTimePerMiB{60'000};
    };

    static constexpr qsizetype maxHeadBytes = 16 * 1024;

    explicit RequestGuard(const Limits &limits, QObject *parent = nullptr);
    ~RequestGuard() override;

    // Stops accepting, closes the connections that wait for a request and lets the others
    // finish their answer; `done` runs once every connection is closed or the grace time
    // has passed. WebSockets are left to their owner to close.
    void drain(std::chrono::milliseconds grace, std::function<void()> done);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Watch;

    void forget(Watch *watch);
    void finishDrain();

    Limits m_limits;
    QSet<Watch *> m_watches;
    QHash<QHostAddress, int> m_perPeer;
    bool m_draining = false;
    std::function<void()> m_drained;
    QTimer m_grace;
};
