/*
 * Starts tarball downloads and keeps a weak handle to each one, so that a single cancel() can stop
 * them all. tarball() turns the repository and ref into an address and picks a unique file in the
 * temporary folder. It then gives both to a DownloadDelegate, whose start() returns the future. An
 * address that cannot be formed comes back as a future that has already failed.
 */
#include "skills/SkillDownloader.h"

#include "skills/DownloadDelegate.h"
#include "skills/TarballAddress.h"

#include <QDir>
#include <QPromise>
#include <QUuid>

namespace {

// Builds a future that is already finished and carries the exception, so callers see every failure
// through the future.
QFuture<QString> failed(std::exception_ptr error)
{
    QPromise<QString> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

} // namespace

SkillDownloader::SkillDownloader(const QUrl &base, qint64 maxBytes)
    : m_base(base)
    , m_maxBytes(maxBytes)
{}

QFuture<QString> SkillDownloader::tarball(const QString &owner, const QString &repo,
                                          const QString &ref, const Progress &progress)
{
    QUrl address;
    try {
        address = TarballAddress::form(m_base, owner, repo, ref);
    } catch (...) {
        return failed(std::current_exception());
    }
    const QString destination = QDir::tempPath() + u'/' + owner + u'-' + repo + u'-' +
                                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                QStringLiteral(".tgz");
    // A handle whose delegate has been destroyed reads as null and is dropped here, so the list
    // keeps only live transfers.
    m_transfers.removeIf([](const QPointer<DownloadDelegate> &transfer) { return !transfer; });
    auto *transfer = new DownloadDelegate(address, destination, m_maxBytes, progress);
    m_transfers.append(transfer);
    return transfer->start();
}

void SkillDownloader::cancel()
{
    for (const QPointer<DownloadDelegate> &transfer : std::as_const(m_transfers)) {
        if (transfer)
            transfer->cancel();
    }
}
