#pragma once

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DownloadDelegate;

// Downloads a repository's tarball at a ref into a new private file of the temporary
// folder, "<owner>-<repo>-<UUID>.tgz", which the caller owns. Runs on the calling thread's
// event loop. The future fails with TransportError for the network's own failures,
// extractFailed("download <status>") for any final answer but 200, extractFailed("invalid
// address") before anything is sent or made, extractFailed("download too large") past the
// size cap, or the file system's error; a cancelled download ends cancelled. Every failure
// and every cancel removes the file.
class SkillDownloader
{
public:
    // Bytes received so far, and the announced total when the server gave a positive one.
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;

    static constexpr qint64 defaultMaxBytes = qint64(256) << 20;
    // Reports while bytes arrive are at least this far apart; the last one gives the file's
    // size as both figures.
    static constexpr qint64 reportStep = 262'144;

    explicit SkillDownloader(const QUrl &base = QUrl(QStringLiteral("https://codeload.github.com")),
                             qint64 maxBytes = defaultMaxBytes);

    QFuture<QString> tarball(const QString &owner, const QString &repo, const QString &ref,
                             const Progress &progress = {});

    // Stops every download of this downloader still running; their futures end cancelled.
    void cancel();

private:
    QUrl m_base;
    qint64 m_maxBytes;
    QList<QPointer<DownloadDelegate>> m_transfers;
};
