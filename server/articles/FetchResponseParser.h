#pragma once

#include <QByteArray>
#include <QList>

// Reads one HTTP/1.1 response as it arrives: the status line, the headers (capped), and a
// body framed by Content-Length, chunked transfer coding or the end of the connection.
// A body beyond the cap is cut there and the response counts as complete.
class FetchResponseParser
{
public:
    enum class State { Head, Body, Complete, Failed };

    explicit FetchResponseParser(qsizetype maxBodyBytes, qsizetype maxHeadBytes = 64 * 1024);

    void feed(const QByteArray &bytes);
    // The connection ended.
    void finish();

    State state() const { return m_state; }
    int status() const { return m_status; }
    // The first header of that name, compared without regard to case.
    QByteArray header(const QByteArray &name) const;
    const QByteArray &body() const { return m_body; }
    bool truncated() const { return m_truncated; }

private:
    enum class Framing { Length, Chunked, UntilClose };

    void parseHead();
    void parseBody();
    bool parseChunks();
    void append(const QByteArray &bytes);

    qsizetype m_maxBody;
    qsizetype m_maxHead;
    State m_state = State::Head;
    Framing m_framing = Framing::UntilClose;
    QByteArray m_buffer;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_remaining = 0; // bytes left of a Content-Length body or of the current chunk
    bool m_inChunk = false;
    QByteArray m_body;
    bool m_truncated = false;
};
