/*
 * Main-thread side of the remote picture cache. load hands out a RemoteImageLoad under a fresh
 * ticket and posts the request to the worker thread. The worker's finished signal comes back
 * through deliver, which finds the load by ticket. A load's destructor calls forget, which drops
 * it and posts a cancel when it never finished.
 */
#include "ui/clipkit/RemoteImageCache.h"

#include "ui/clipkit/RemoteImageLoad.h"
#include "ui/clipkit/RemoteImageWorker.h"

RemoteImageCache::RemoteImageCache(const QString &diskCacheDirectory, QThreadPool &decoders,
                                   QObject *parent)
    : QObject(parent)
    , m_thread(QStringLiteral("remote pictures"),
               std::make_unique<RemoteImageWorker>(diskCacheDirectory, decoders))
{
    connect(m_thread.worker(), &RemoteImageWorker::finished, this, &RemoteImageCache::deliver);
    // setUp is posted here, before any load can be, because the worker's network objects must
    // exist before start or clear runs.
    m_thread.post([worker = m_thread.worker()] { worker->setUp(); });
}

RemoteImageCache::~RemoteImageCache()
{
    m_thread.stop();
}

std::unique_ptr<RemoteImageLoad> RemoteImageCache::load(const QUrl &url)
{
    const quint64 ticket = m_nextTicket++;
    auto load = std::make_unique<RemoteImageLoad>(*this, ticket);
    m_loads.insert(ticket, load.get());
    m_thread.post([worker = m_thread.worker(), ticket, url] { worker->start(ticket, url); });
    return load;
}

void RemoteImageCache::clear()
{
    m_thread.post([worker = m_thread.worker()] { worker->clear(); });
}

void RemoteImageCache::forget(quint64 ticket, bool finished)
{
    m_loads.remove(ticket);
    if (!finished)
        m_thread.post([worker = m_thread.worker(), ticket] { worker->cancel(ticket); });
}

void RemoteImageCache::deliver(quint64 ticket, const QImage &image)
{
    // A ticket missing from m_loads belongs to a load already deleted, so its late answer is
    // dropped.
    if (RemoteImageLoad *load = m_loads.value(ticket))
        load->finish(image);
}

#include "moc_RemoteImageCache.cpp"
