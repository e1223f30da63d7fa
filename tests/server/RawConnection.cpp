#include "RawConnection.h"

#include "common/TestBuild.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fills an IPv4 address from dotted text and a host-order port; it serves both the local bind,
// with port 0, and the server's address.
sockaddr_in loopback(const char *address, quint16 port)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    inet_pton(AF_INET, address, &socketAddress.sin_addr);
    return socketAddress;
}

bool waitFor(int descriptor, short events, int timeoutMs)
{
    pollfd entry{descriptor, events, 0};
    // A negative remaining time is clamped to 0 so poll returns at once instead of waiting
    // indefinitely.
    return ::poll(&entry, 1, std::max(timeoutMs, 0)) == 1;
}

} // namespace

RawConnection::RawConnection(quint16 port, const char *from, int timeoutMs, int receiveBufferBytes)
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // A receive buffer size is set before connecting only when positive; otherwise the system
    // default stays.
    if (descriptor >= 0 && receiveBufferBytes > 0)
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes,
                     sizeof(receiveBufferBytes));
    // Binding with port 0 lets the system pick the local port, which localPort later reports.
    const sockaddr_in local = loopback(from, 0);
    const sockaddr_in server = loopback("127.0.0.1", port);
    const bool bound =
        descriptor >= 0 &&
        ::bind(descriptor, reinterpret_cast<const sockaddr *>(&local), sizeof(local)) == 0;
    // A non-blocking connect may return EINPROGRESS; completion is then confirmed by waiting for
    // writability and reading SO_ERROR.
    const bool started =
        bound &&
        (::connect(descriptor, reinterpret_cast<const sockaddr *>(&server), sizeof(server)) == 0 ||
         errno == EINPROGRESS);
    int error = 0;
    socklen_t length = sizeof(error);
    if (started && waitFor(descriptor, POLLOUT, TestBuild::scaledMs(timeoutMs)) &&
        ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
        m_descriptor = descriptor;
        return;
    }
    // On any failure the descriptor is closed and m_descriptor is left as it was.
    if (descriptor >= 0)
        ::close(descriptor);
}

RawConnection::~RawConnection()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// Writes until every byte is sent, a send fails or the deadline passes, and returns how many were
// sent, which may be fewer than bytes.size().
qsizetype RawConnection::send(const QByteArray &bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(TestBuild::scaledMs(timeoutMs));
    qsizetype sent = 0;
    while (isOpen() && sent < bytes.size() &&
           waitFor(m_descriptor, POLLOUT, int(deadline.remainingTime()))) {
        const ssize_t written = ::send(m_descriptor, bytes.constData() + sent,
                                       size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written <= 0)
            break;
        sent += written;
    }
    return sent;
}

// Does one wait and at most one recv of up to 16 KiB, returning true whenever the socket was
// readable, even when that read found end of stream or an error and set m_closed. The timeout is
// used unscaled, as callers pass what is left of their scaled deadline.
bool RawConnection::readSome(int timeoutMs)
{
    if (!isOpen() || m_closed || !waitFor(m_descriptor, POLLIN, timeoutMs))
        return false;
    char buffer[16 * 1024];
    const ssize_t got = ::recv(m_descriptor, buffer, sizeof(buffer), 0);
    if (got <= 0)
        m_closed = true;
    else
        m_received.append(buffer, got);
    return true;
}

// Returns whether the peer closed the stream before the deadline, keeping everything received on
// the way.
bool RawConnection::readUntilClosed(int timeoutMs)
{
    const QDeadlineTimer deadline(TestBuild::scaledMs(timeoutMs));
    while (!m_closed && readSome(int(deadline.remainingTime()))) {
    }
    return m_closed;
}

// Reads until the blank line ending a response head has arrived.
bool RawConnection::readHead(int timeoutMs)
{
    const QDeadlineTimer deadline(TestBuild::scaledMs(timeoutMs));
    while (!m_received.contains("\r\n\r\n") && readSome(int(deadline.remainingTime()))) {
    }
    return m_received.contains("\r\n\r\n");
}

// Waits for the head up to its blank line plus as many body bytes as its Content-Length says; a
// head without Content-Length never counts as whole. For example, a blank line at index 100 and
// Content-Length: 5 need 100 + 4 + 5 = 109 bytes.
bool RawConnection::readAnswer(int timeoutMs)
{
    const QDeadlineTimer deadline(TestBuild::scaledMs(timeoutMs));
    const auto whole = [this] {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        static const QRegularExpression length(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match =
            length.match(QString::fromLatin1(m_received.first(headEnd + 2)));
        return match.hasMatch() &&
               m_received.size() >= headEnd + 4 + match.captured(1).toLongLong();
    };
    while (!whole() && readSome(int(deadline.remainingTime()))) {
    }
    return whole();
}

// each runs after every readSome that found the socket readable, including the one that saw the
// stream end.
bool RawConnection::readBytes(qsizetype total, int timeoutMs, const std::function<void()> &each)
{
    const QDeadlineTimer deadline(TestBuild::scaledMs(timeoutMs));
    while (m_received.size() < total && readSome(int(deadline.remainingTime())))
        each();
    return m_received.size() >= total;
}

quint16 RawConnection::localPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    // Returns 0 when not open or when the local address cannot be read.
    if (!isOpen() ||
        ::getsockname(m_descriptor, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool RawConnection::wasReset() const
{
    // With no events requested, poll still reports POLLERR and POLLHUP, so this checks for an
    // error or hang-up without reading anything.
    pollfd entry{m_descriptor, 0, 0};
    return isOpen() && ::poll(&entry, 1, 0) == 1 && (entry.revents & (POLLERR | POLLHUP)) != 0;
}

int RawConnection::status() const
{
    if (!m_received.startsWith("HTTP/1.1 "))
        return 0;
    // Offset 9 is just past "HTTP/1.1 ", where the three-digit status code sits; anything that
    // isn't a number yields 0.
    return m_received.mid(9, 3).toInt();
}
