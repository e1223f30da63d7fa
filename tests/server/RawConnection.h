#pragma once

#include <QByteArray>

#include <functional>

// A plain TCP connection to the server, for what HTTP clients never send: half heads,
// lying lengths, bodies that trickle. Every wait is bounded by a time-out, stretched for
// slower builds as TestBuild::scaledMs stretches it.
class RawConnection
{
public:
    // Connects from the given loopback address (127.0.0.2 stands for another machine); a
    // receive buffer size, when given, stands for a peer that takes little at a time.
    explicit RawConnection(quint16 port, const char *from = "127.0.0.1", int timeoutMs = 5000,
                           int receiveBufferBytes = 0);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isOpen() const { return m_descriptor >= 0; }

    // The bytes the peer took before the time-out, a reset or a close.
    qsizetype send(const QByteArray &bytes, int timeoutMs = 5000);
    // Reads until the peer closes or the time-out passes; true when it closed.
    bool readUntilClosed(int timeoutMs);
    // Reads until an answer's head has arrived or the time-out passes.
    bool readHead(int timeoutMs);
    // Reads until a whole answer, its body as long as its Content-Length, has arrived or the
    // time-out passes.
    bool readAnswer(int timeoutMs);

    // Reads until the given bytes in all have arrived or the time-out passes, calling each
    // after every read; true when they have.
    bool readBytes(qsizetype total, int timeoutMs, const std::function<void()> &each);

    // The port this end is bound to.
    quint16 localPort() const;

    // True once the peer has reset the connection, without reading what it sent.
    bool wasReset() const;

    const QByteArray &received() const { return m_received; }
    // The status of the answer received, 0 before one.
    int status() const;

private:
    // One wait for input; false on the time-out.
    bool readSome(int timeoutMs);

    int m_descriptor = -1;
    bool m_closed = false;
    QByteArray m_received;
};
