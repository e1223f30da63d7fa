#include "ui/clipkit/RemoteImageCache.h"

#include "ui/clipkit/RemoteImageLoad.h"
#include "ui/clipkit/RemoteImageWorker.h"

RemoteImageCache::RemoteImageCache(const QString &diskCacheDirectory, QThreadPool &decoders,
                                   QObject *parent)
    : QObject(parent)
    , m_worker(new RemoteImageWorker(diskCacheDirectory, decoders))
{
    m_thread.setObjectName(QStringLiteral("remote pictures"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &RemoteImageWorker::finished, this, &RemoteImageCache::deliver);
    m_thread.start();
    QMetaObject::invokeMethod(m_worker, &RemoteImageWorker::setUp);
}

RemoteImageCache::~RemoteImageCache()
{
    m_thread.quit();
    m_thread.wait();
}

std::unique_ptr<RemoteImageLoad> RemoteImageCache::load(const QUrl &url)
{
    const quint64 ticket = m_nextTicket++;
    auto load = std::make_unique<RemoteImageLoad>(*this, ticket);
    m_loads.insert(ticket, load.get());
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, ticket, url] { worker->start(ticket, url); });
    return load;
}

void RemoteImageCache::clear()
{
    QMetaObject::invokeMethod(m_worker, &RemoteImageWorker::clear);
}

void RemoteImageCache::forget(quint64 ticket, bool finished)
{
    m_loads.remove(ticket);
    if (!finished)
        QMetaObject::invokeMethod(m_worker,
                                  [worker = m_worker, ticket] { worker->cancel(ticket); });
}

void RemoteImageCache::deliver(quint64 ticket, const QImage &image)
{
    if (RemoteImageLoad *load = m_loads.value(ticket))
        load->finish(image);
}

#include "moc_RemoteImageCache.cpp"
