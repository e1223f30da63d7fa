#include "api/ReplyReader.h"

namespace {

// QNetworkAccessManager stops reading from the network while this much waits unread, so
// that an answer never sits twice in memory.
constexpr qint64 readBufferBytes = 1024 * 1024;

} // namespace

ReplyReader::ReplyReader(QNetworkReply *reply, std::chrono::milliseconds deadline, qsizetype cap)
    : QObject(reply)
    , m_reply(reply)
    , m_cap(cap)
{
    reply->setReadBufferSize(readBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyReader::checkLength);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyReader::readAvailable);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this, deadline] {
        fail(QNetworkReply::TimeoutError,
             QStringLiteral("no complete answer within %1 s")
                 .arg(std::chrono::duration_cast<std::chrono::seconds>(deadline).count()));
    });
    m_deadline.start(deadline);
}

QByteArray ReplyReader::takeBody()
{
    readAvailable();
    return std::move(m_body);
}

void ReplyReader::checkLength()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return;
    if (length.toLongLong() > m_cap)
        failTooLarge();
    else if (m_body.isNull())
        m_body.reserve(length.toLongLong());
}

void ReplyReader::readAvailable()
{
    const qint64 available = m_reply->bytesAvailable();
    if (m_failure || available == 0)
        return;
    if (m_body.size() + available > m_cap) {
        m_body = QByteArray();
        failTooLarge();
        return;
    }
    // Without a length the buffer takes the cap's address space at once, so that it never
    // moves (which would hold it twice); only the pages written become resident.
    if (m_body.isNull())
        m_body.reserve(m_cap);
    m_body += m_reply->readAll();
}

void ReplyReader::failTooLarge()
{
    fail(QNetworkReply::ProtocolFailure,
         QStringLiteral("the answer is larger than %1 MB").arg(m_cap / (1024 * 1024)));
}

void ReplyReader::fail(QNetworkReply::NetworkError code, const QString &message)
{
    if (m_failure || m_reply->isFinished())
        return;
    m_failure.emplace(code, message);
    m_deadline.stop();
    m_reply->abort();
}
