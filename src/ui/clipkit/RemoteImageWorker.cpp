/*
 * Runs the remote picture pipeline on its own thread. start answers from the memory cache or the
 * failed set, or else joins or opens the single transfer for the address key. The reply's signals
 * drive checkHead, readBody and finishTransfer. The finished body decodes on the pool and ends in
 * succeed or fail. Every end goes through close, which removes the transfer and its ticket links
 * and returns the waiting tickets, each of which is answered once.
 */
#include "ui/clipkit/RemoteImageWorker.h"

#include "base/Log.h"
#include "ui/clipkit/RemoteImageCache.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

RemoteImageWorker::RemoteImageWorker(QString diskCacheDirectory, QThreadPool &decoders)
    : m_diskCacheDirectory(std::move(diskCacheDirectory))
    , m_decoders(decoders)
    , m_pictures(RemoteImageCache::memoryCacheBytes)
{}

void RemoteImageWorker::setUp()
{
    m_network = new QNetworkAccessManager(this);
    auto *diskCache = new QNetworkDiskCache(m_network);
    diskCache->setCacheDirectory(m_diskCacheDirectory);
    diskCache->setMaximumCacheSize(RemoteImageCache::diskCacheBytes);
    m_network->setCache(diskCache);
}

bool RemoteImageWorker::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void RemoteImageWorker::start(quint64 ticket, const QUrl &url)
{
    const QString key = url.toString(QUrl::FullyEncoded);
    if (const QImage *picture = m_pictures.object(key)) {
        emit finished(ticket, *picture);
        return;
    }
    // These answers never join a transfer, so their tickets are never put in m_keyOfTicket.
    if (!isWebAddress(url) || m_failed.contains(key)) {
        emit finished(ticket, QImage());
        return;
    }
    m_keyOfTicket.insert(ticket, key);
    const bool underway = m_transfers.contains(key);
    // operator[] creates the transfer on first ask; underway was read before that, so only the
    // first ticket sends a request.
    m_transfers[key].tickets.append(ticket);
    if (!underway)
        send(key, url);
}

void RemoteImageWorker::cancel(quint64 ticket)
{
    // A ticket already answered is no longer mapped, so take yields an empty key under which no
    // transfer is stored, and cancel does nothing.
    const QString key = m_keyOfTicket.take(ticket);
    auto transfer = m_transfers.find(key);
    if (transfer == m_transfers.end())
        return;
    transfer->tickets.removeOne(ticket);
    // A reply that is null means the transfer is decoding; it is left to finish, and succeed still
    // caches the picture for later asks.
    if (!transfer->tickets.isEmpty() || !transfer->reply)
        return;
    close(key);
}

void RemoteImageWorker::clear()
{
    // Bumped before anything closes, so a decode running now drops its result when it ends.
    ++m_clears;
    // keys() is a copy, which keeps the loop valid while close removes entries.
    for (const QString &key : m_transfers.keys()) {
        for (const quint64 ticket : close(key))
            emit finished(ticket, QImage());
    }
    m_pictures.clear();
    m_failed.clear();
    m_network->cache()->clear();
}

void RemoteImageWorker::send(const QString &key, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "image/*");
    request.setTransferTimeout(RemoteImageCache::transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = m_network->get(request);
    m_transfers[key].reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, key] { checkHead(key); });
    connect(reply, &QNetworkReply::readyRead, this, [this, key] { readBody(key); });
    connect(reply, &QNetworkReply::finished, this, [this, key] { finishTransfer(key); });
}

// An error status or a declared body over the limit ends the transfer before its body.
void RemoteImageWorker::checkHead(const QString &key)
{
    const QNetworkReply *reply = m_transfers.value(key).reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (status > 399)
        fail(key, "error status");
    else if (length.isValid() && length.toLongLong() > RemoteImageCache::bodyLimit)
        fail(key, "declared body too large");
}

void RemoteImageWorker::readBody(const QString &key)
{
    Transfer &transfer = m_transfers[key];
    transfer.body += transfer.reply->readAll();
    // The limit is checked after appending, so a body with no declared length is failed at the
    // first chunk that crosses 16 MiB.
    if (transfer.body.size() > RemoteImageCache::bodyLimit)
        fail(key, "body too large");
}

void RemoteImageWorker::finishTransfer(const QString &key)
{
    QNetworkReply *reply = m_transfers.value(key).reply;
    if (reply->error() != QNetworkReply::NoError) {
        fail(key, "transfer failed");
        return;
    }
    // This reads the rest of the reply, and its limit check may already have failed and closed the
    // transfer; hence the contains check.
    readBody(key);
    if (!m_transfers.contains(key))
        return;
    // With the reply disconnected and null, cancel leaves the transfer to its decode and no late
    // signal reaches it.
    reply->disconnect(this);
    reply->deleteLater();
    m_transfers[key].reply = nullptr;
    decode(key);
}

void RemoteImageWorker::decode(const QString &key)
{
    auto *watcher = new QFutureWatcher<DecodedPicture>(this);
    connect(watcher, &QFutureWatcher<DecodedPicture>::finished, this,
            [this, watcher, key, clears = m_clears] {
                watcher->deleteLater();
                // A clear since has ended the transfer, and nothing of it is kept.
                if (clears == m_clears)
                    decoded(key, watcher->result());
            });
    const QByteArray body = std::exchange(m_transfers[key].body, QByteArray());
    watcher->setFuture(QtConcurrent::run(&m_decoders, &PictureDecoding::decodeRemote, body));
}

void RemoteImageWorker::decoded(const QString &key, const DecodedPicture &result)
{
    if (const QImage *picture = std::get_if<QImage>(&result))
        succeed(key, *picture);
    else
        fail(key, std::get<PictureError>(result) == PictureError::Oversized ? "picture too large"
                                                                            : "no picture");
}

void RemoteImageWorker::succeed(const QString &key, const QImage &image)
{
    // The cost is the image's byte size, so memoryCacheBytes bounds the pixel memory kept; the
    // QCache owns and deletes the copy.
    m_pictures.insert(key, new QImage(image), image.sizeInBytes());
    for (const quint64 ticket : close(key))
        emit finished(ticket, image);
}

void RemoteImageWorker::fail(const QString &key, const char *reason)
{
    qCInfo(Log::ui) << "Remote picture not shown:" << reason << QUrl(key).host();
    m_failed.insert(key);
    for (const quint64 ticket : close(key))
        emit finished(ticket, QImage());
}

// Ends the transfer of key, aborting its reply when one is still open, and gives back the
// tickets that waited for it.
QList<quint64> RemoteImageWorker::close(const QString &key)
{
    Transfer transfer = m_transfers.take(key);
    for (const quint64 ticket : transfer.tickets)
        m_keyOfTicket.remove(ticket);
    if (QNetworkReply *reply = transfer.reply) {
        // Not from inside the reply's own signal, which it does not expect.
        reply->disconnect(this);
        // The reply was disconnected first, so the abort's own signals reach none of this worker's
        // handlers.
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                reply->abort();
                reply->deleteLater();
            },
            Qt::QueuedConnection);
    }
    return transfer.tickets;
}

#include "moc_RemoteImageWorker.cpp"
