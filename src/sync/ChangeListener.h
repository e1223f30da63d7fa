#pragma once

#include "api/APIClient.h"
#include "base/Clock.h"
#include "sync/Task.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QWebSocket;

// Keeps a WebSocket to the server open and reports its change notices. A failed connection
// is tried again after a back-off of 2 s, doubling up to 120 s, back to 2 s after any
// message. Lives on the sync engine's thread.
class ChangeListener : public QObject
{
public:
    using EnsureSession = std::function<QFuture<void>()>;

    static constexpr std::chrono::seconds firstBackoff{2};
    static constexpr std::chrono::seconds longestBackoff{120};
    static constexpr std::chrono::seconds pingInterval{25};
    // A ping whose answer has not come within this time counts as failed.
    static constexpr std::chrono::seconds pongDeadline{10};

    ChangeListener(const APIClient &api, Clock &clock, EnsureSession ensureSession,
                   std::function<void()> onNotice, QObject *parent = nullptr);
    ~ChangeListener() override;

    void start();
    void stop();
    // The account behind the token changed: the connection of the old one is closed, none
    // of its notices is reported any more, and one for the new account is opened at once.
    void reconnect();

private:
    Task<void> listen();
    Task<void> connection();
    Task<void> keepAlive(QWebSocket *socket, std::shared_ptr<bool> open);
    void received(const QString &text);

    APIClient m_api;
    Clock &m_clock;
    EnsureSession m_ensureSession;
    std::function<void()> m_onNotice;
    std::chrono::seconds m_backoff = firstBackoff;
    QWebSocket *m_socket = nullptr;
    std::shared_ptr<bool> m_running = std::make_shared<bool>(false);
};
