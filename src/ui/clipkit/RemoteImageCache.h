#pragma once

#include "base/WorkerThread.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>

class QThreadPool;
class RemoteImageLoad;
class RemoteImageWorker;

// The pictures that clips point to on the web (http and https only). Transfers, the memory
// cache and the set of failed addresses live on a thread of their own; decoding runs on the
// thread pool. The main thread only starts loads and hears their ends.
class RemoteImageCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 diskCacheBytes = 32 * 1024 * 1024;
    static constexpr qint64 memoryCacheBytes = 64 * 1024 * 1024;
    static constexpr qint64 bodyLimit = 16 * 1024 * 1024;
    static constexpr int transferTimeoutMs = 10000;

    // The disk cache keeps its answers in diskCacheDirectory.
    RemoteImageCache(const QString &diskCacheDirectory, QThreadPool &decoders,
                     QObject *parent = nullptr);
    ~RemoteImageCache() override;

    // Starts waiting for the picture at url; a picture held in memory answers without a
    // request, an address that failed before answers a null image at once.
    std::unique_ptr<RemoteImageLoad> load(const QUrl &url);
    // Forgets every picture, in memory and on disk, and ends the transfers under way, whose
    // loads answer with no picture: nothing fetched before it is kept.
    void clear();

private:
    friend class RemoteImageLoad;
    void forget(quint64 ticket, bool finished);
    void deliver(quint64 ticket, const QImage &image);

    WorkerThread<RemoteImageWorker> m_thread;
    QHash<quint64, RemoteImageLoad *> m_loads;
    quint64 m_nextTicket = 1;
};
