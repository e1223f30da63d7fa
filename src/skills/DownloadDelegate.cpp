/*
 * Drives one HTTP download into a newly created file and reports the outcome through a QPromise.
 * start creates the file and sends the request; the reply's signals then call checkHeaders,
 * receive, finish and allowRedirect. succeed and stop set m_settled, so the first outcome is final
 * and later signals find it set. fail and cancel both go through stop, which removes a file it
 * created. Every outcome schedules the delegate's own deletion.
 */
#include "skills/DownloadDelegate.h"

#include "api/TransportError.h"
#include "skills/FileCalls.h"
#include "skills/SkillInstallError.h"
#include "skills/TarballAddress.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The only status whose body is written and treated as success.
constexpr int accepted = 200;

// Errors of the network itself, as opposed to those Qt derives from an HTTP status.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    // Codes 1–199 are Qt's network-layer and proxy errors; the two protocol errors are added from
    // a higher range.
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

std::exception_ptr tooLarge()
{
    return std::make_exception_ptr(
        SkillInstallError::extractFailed(QStringLiteral("download too large")));
}

} // namespace

DownloadDelegate::DownloadDelegate(const QUrl &address, const QString &destination, qint64 maxBytes,
                                   const SkillDownloader::Progress &progress)
    : m_address(address)
    , m_maxBytes(maxBytes)
    , m_progress(progress)
    , m_file(destination)
{}

QFuture<QString> DownloadDelegate::start()
{
    m_promise.start();
    const QFuture<QString> future = m_promise.future();
    // NewOnly makes open fail if the destination exists. m_created then stays false, so stop never
    // removes a file that was there before.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail(std::make_exception_ptr(FileCalls::error(
            QStringLiteral("create: ") + m_file.errorString(), m_file.fileName(), EEXIST)));
        return future;
    }
    m_created = true;
    QNetworkRequest request(m_address);
    // Qt holds each redirect until allowRedirect emits redirectAllowed; a refused redirect fails
    // the download instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    m_reply = m_session.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadDelegate::checkHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadDelegate::receive);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadDelegate::finish);
    connect(m_reply, &QNetworkReply::redirected, this, &DownloadDelegate::allowRedirect);
    return future;
}

// A cancel ends the future as cancelled, not as a failure of the network.
void DownloadDelegate::cancel()
{
    // A download that has already succeeded or failed keeps its outcome.
    if (!stop())
        return;
    QFuture<QString> future = m_promise.future();
    future.cancel();
    m_promise.finish();
}

int DownloadDelegate::status() const
{
    // Gives 0 while no status has arrived, since toInt turns an invalid value into 0.
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

std::optional<qint64> DownloadDelegate::announcedTotal() const
{
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // A missing, zero or unreadable Content-Length counts as unknown.
    if (length <= 0)
        return std::nullopt;
    return length;
}

// Redirects stay on https, or on http to this computer.
void DownloadDelegate::allowRedirect(const QUrl &target)
{
    if (TarballAddress::isAllowed(target)) {
        emit m_reply->redirectAllowed();
        return;
    }
    fail(std::make_exception_ptr(
        TransportError(QNetworkReply::InsecureRedirectError,
                       QStringLiteral("redirect refused: ") + target.toString())));
}

void DownloadDelegate::checkHeaders()
{
    // Refuses early when a 200 answer announces more than the limit; an answer without a length is
    // checked as its bytes arrive.
    if (status() == accepted && announcedTotal().value_or(0) > m_maxBytes)
        fail(tooLarge());
}

// Only the body of a 200 answer reaches the file.
void DownloadDelegate::receive()
{
    // The reply may still signal after settling, when the file is already closed.
    if (m_settled)
        return;
    const QByteArray bytes = m_reply->readAll();
    // The body of any other status is read and dropped.
    if (status() != accepted || bytes.isEmpty())
        return;
    // Checked before writing, so the file never holds more than m_maxBytes. With a limit of 1000,
    // 900 written and 200 arriving, the download is refused.
    if (m_written + bytes.size() > m_maxBytes) {
        fail(tooLarge());
        return;
    }
    if (m_file.write(bytes) != bytes.size()) {
        fail(std::make_exception_ptr(FileCalls::error(
            QStringLiteral("write: ") + m_file.errorString(), m_file.fileName(), EIO)));
        return;
    }
    m_written += bytes.size();
    // Reports only once at least reportStep bytes have come since the last report.
    if (m_written - m_lastReport >= SkillDownloader::reportStep) {
        m_lastReport = m_written;
        if (m_progress)
            m_progress(m_written, announcedTotal());
    }
}

void DownloadDelegate::finish()
{
    // Takes any bytes that came with the finished signal before judging the outcome.
    receive();
    if (m_settled)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Network failures, and any error without an HTTP status, become transport errors; an error
    // status falls through to the status check.
    if (isTransportFailure(error) || (!code.isValid() && error != QNetworkReply::NoError)) {
        fail(std::make_exception_ptr(TransportError(error, m_reply->errorString())));
        return;
    }
    // A 404 answer, for example, fails as "download 404".
    if (code.toInt() != accepted) {
        fail(std::make_exception_ptr(SkillInstallError::extractFailed(
            QStringLiteral("download ") + QString::number(code.toInt()))));
        return;
    }
    succeed();
}

void DownloadDelegate::succeed()
{
    if (!m_file.flush()) {
        fail(std::make_exception_ptr(FileCalls::error(
            QStringLiteral("write: ") + m_file.errorString(), m_file.fileName(), EIO)));
        return;
    }
    m_file.close();
    // Set before the callbacks run, so a cancel or fail made from inside them finds the download
    // settled.
    m_settled = true;
    // A size that cannot be read (the file gone already) is no zero: the last count stands.
    const QFileInfo written(m_file.fileName());
    if (m_progress && written.exists())
        m_progress(written.size(), written.size());
    else if (m_progress)
        m_progress(m_lastReport, std::nullopt);
    m_promise.addResult(m_file.fileName());
    m_promise.finish();
    // Runs only after the promise is finished, so the deletions cannot come before the result.
    m_reply->deleteLater();
    deleteLater();
}

void DownloadDelegate::fail(std::exception_ptr error)
{
    if (!stop())
        return;
    m_promise.setException(error);
    m_promise.finish();
}

bool DownloadDelegate::stop()
{
    if (m_settled)
        return false;
    m_settled = true;
    if (m_file.isOpen())
        m_file.close();
    // Only a file this delegate created is removed.
    if (m_created)
        m_file.remove();
    if (m_reply) {
        // abort makes the reply signal finished, which finish() ignores because m_settled is
        // already set.
        m_reply->abort();
        m_reply->deleteLater();
    }
    // Deletion waits for the event loop, so the slot that called stop can return first.
    deleteLater();
    return true;
}

#include "moc_DownloadDelegate.cpp"
