#pragma once

#include "skills/SkillDownloader.h"

#include <QFile>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QUrl>

#include <exception>

class QNetworkReply;

// One tarball download, streamed to its file as bytes arrive. It deletes itself once its
// future is settled.
class DownloadDelegate : public QObject
{
    Q_OBJECT

public:
    DownloadDelegate(const QUrl &address, const QString &destination, qint64 maxBytes,
                     const SkillDownloader::Progress &progress);

    // Creates the file (0600, never over an existing one) and sends the request.
    QFuture<QString> start();
    // Stops the download; its future ends cancelled.
    void cancel();

    static constexpr int transferTimeoutMs = 60'000;

private:
    void checkHeaders();
    void receive();
    void finish();
    void allowRedirect(const QUrl &target);
    int status() const;
    std::optional<qint64> announcedTotal() const;

    void fail(std::exception_ptr error);
    void succeed();
    // Ends the transfer without a file; false when it had already ended.
    bool stop();

    QUrl m_address;
    qint64 m_maxBytes;
    SkillDownloader::Progress m_progress;
    QNetworkAccessManager m_session;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    QPromise<QString> m_promise;
    qint64 m_written = 0;
    qint64 m_lastReport = 0;
    bool m_created = false; // the file is ours to remove
    bool m_settled = false;
};
