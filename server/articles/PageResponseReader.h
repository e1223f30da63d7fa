#pragma once

#include <QByteArray>

#include <memory>

// Reads the answer to a page request as its bytes arrive, with the same HTTP parser as the
// server: the status line, the header (capped) and a body framed by Content-Length, chunked
// transfer coding or the end of the connection. A body beyond its cap is cut there and the
// answer counts as complete, so that a long page still gives its beginning.
class PageResponseReader
{
public:
    enum class State { Reading, Complete, Failed };

    PageResponseReader(qsizetype maxBodyBytes, qsizetype maxHeadBytes);
    ~PageResponseReader();

    void feed(const QByteArray &bytes);
    // The connection ended.
    void finish();

    State state() const { return m_state; }
    int status() const;
    // The first header field of that name, compared without regard to case.
    QByteArray header(const QByteArray &name) const;
    const QByteArray &body() const;
    bool truncated() const { return m_truncated; }

private:
    struct Parser;

    std::unique_ptr<Parser> m_parser;
    QByteArray m_unread; // bytes the parser needs again with more, such as a partial head
    State m_state = State::Reading;
    bool m_truncated = false;
};
