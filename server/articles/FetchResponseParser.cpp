/*
 * Parses one HTTP/1.x response as its bytes arrive: feed buffers them and drives a state machine
 * from Head to Body to Complete or Failed, and the last two are final. parseHead takes the head
 * once its blank line is in and picks the framing; body bytes go through append, which keeps the
 * cap. finish must be called at connection close, because that is the only way an until-close body
 * ends.
 */
#include "server/articles/FetchResponseParser.h"

FetchResponseParser::FetchResponseParser(qsizetype maxBodyBytes, qsizetype maxHeadBytes)
    : m_maxBody(maxBodyBytes)
    , m_maxHead(maxHeadBytes)
{}

void FetchResponseParser::feed(const QByteArray &bytes)
{
    if (m_state == State::Complete || m_state == State::Failed)
        return;
    m_buffer += bytes;
    // Not an else: parsing the head can switch to Body, and body bytes that came with the head are
    // then taken in the same call.
    if (m_state == State::Head)
        parseHead();
    if (m_state == State::Body)
        parseBody();
}

void FetchResponseParser::finish()
{
    // A Length or chunked body still short of its end, or a head never finished, fails when the
    // connection closes.
    if (m_state == State::Body && m_framing == Framing::UntilClose)
        m_state = State::Complete;
    else if (m_state != State::Complete)
        m_state = State::Failed;
}

QByteArray FetchResponseParser::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void FetchResponseParser::parseHead()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // Until the blank line arrives, the head may grow only up to the head cap before the
        // response fails.
        if (m_buffer.size() > m_maxHead)
            m_state = State::Failed;
        return;
    }
    if (end > m_maxHead) {
        m_state = State::Failed;
        return;
    }
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);

    // Lines were split on LF alone, so trimming drops the CR; "HTTP/1.1 200 OK" gives status 200.
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool numeric = false;
    m_status = statusLine.size() >= 2 ? statusLine[1].toInt(&numeric) : 0;
    if (!statusLine.first().startsWith("HTTP/1.") || !numeric) {
        m_state = State::Failed;
        return;
    }
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const qsizetype colon = lines[at].indexOf(':');
        if (colon > 0)
            m_headers.append({lines[at].left(colon).trimmed(), lines[at].mid(colon + 1).trimmed()});
    }

    // These statuses carry no body whatever the headers say, so the response is complete right
    // after the head.
    const bool bodiless = m_status == 204 || m_status == 304 || (m_status >= 100 && m_status < 200);
    const QByteArray length = header("Content-Length");
    if (bodiless) {
        m_state = State::Complete;
        return;
    }
    // Chunked coding takes precedence over Content-Length; with neither, framing stays UntilClose.
    if (header("Transfer-Encoding").toLower().contains("chunked")) {
        m_framing = Framing::Chunked;
    } else if (!length.isEmpty()) {
        bool valid = false;
        m_remaining = length.toLongLong(&valid);
        if (!valid || m_remaining < 0) {
            m_state = State::Failed;
            return;
        }
        m_framing = Framing::Length;
    }
    m_state = State::Body;
}

void FetchResponseParser::parseBody()
{
    switch (m_framing) {
    case Framing::UntilClose:
        append(m_buffer);
        m_buffer.clear();
        break;
    case Framing::Length: {
        const QByteArray part = m_buffer.left(m_remaining);
        m_buffer.remove(0, part.size());
        m_remaining -= part.size();
        append(part);
        if (m_remaining == 0 && m_state == State::Body)
            m_state = State::Complete;
        break;
    }
    case Framing::Chunked:
        while (m_state == State::Body && parseChunks()) {
        }
        break;
    }
}

// One step through the chunked coding; false when more bytes are needed.
bool FetchResponseParser::parseChunks()
{
    if (m_inChunk) {
        const QByteArray part = m_buffer.left(m_remaining);
        m_buffer.remove(0, part.size());
        m_remaining -= part.size();
        append(part);
        if (m_remaining > 0)
            return false;
        // The chunk's data is all in but its trailing CRLF is not, so wait with the chunk still
        // open and zero bytes remaining.
        if (m_buffer.size() < 2)
            return false;
        m_buffer.remove(0, 2); // the CRLF after the chunk
        m_inChunk = false;
        return true;
    }
    const qsizetype lineEnd = m_buffer.indexOf("\r\n");
    if (lineEnd < 0) {
        if (m_buffer.size() > m_maxHead)
            m_state = State::Failed;
        return false;
    }
    // Extensions after ";" are ignored, so "1a;x=y" reads as 26 bytes; a size line longer than the
    // head cap fails above.
    const QByteArray sizeText = m_buffer.left(lineEnd).split(';').first().trimmed();
    m_buffer.remove(0, lineEnd + 2);
    bool valid = false;
    m_remaining = sizeText.toLongLong(&valid, 16);
    if (!valid || m_remaining < 0) {
        m_state = State::Failed;
        return false;
    }
    if (m_remaining == 0) {
        // Trailers, if any, are not needed.
        m_state = State::Complete;
        return false;
    }
    m_inChunk = true;
    return true;
}

void FetchResponseParser::append(const QByteArray &bytes)
{
    // Bytes past the cap are dropped and the response ends as complete and truncated, so later
    // feeds are ignored.
    const qsizetype room = m_maxBody - m_body.size();
    m_body += bytes.left(room);
    if (bytes.size() > room) {
        m_truncated = true;
        m_state = State::Complete;
    }
}
