/*
 * Queues picture addresses for one article and passes them to the remote image cache in the order
 * they are asked. ask() records each address once, startLoads() moves queued addresses into
 * m_loads while fewer than loadsAtOnce are running, and finish() frees the slot, starts the next
 * and keeps any non-null picture before emitting arrived.
 */
#include "ui/cards/PictureLoads.h"

#include "ui/clipkit/RemoteImageCache.h"
#include "ui/clipkit/RemoteImageLoad.h"

PictureLoads::PictureLoads(RemoteImageCache &cache, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
{}

PictureLoads::~PictureLoads() = default;

bool PictureLoads::ask(const QUrl &url)
{
    // A repeat address answers true without queueing again, whether its load is waiting, running,
    // finished or failed.
    if (m_asked.contains(url))
        return true;
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    if (!web || m_asked.size() >= picturesAtMost)
        return false;
    m_asked.insert(url);
    m_waiting.enqueue(url);
    startLoads();
    return true;
}

int PictureLoads::asked() const
{
    // Addresses still queued are not counted, so this is the loads started plus those finished.
    return int(m_asked.size() - m_waiting.size());
}

void PictureLoads::startLoads()
{
    while (m_loads.size() < loadsAtOnce && !m_waiting.isEmpty()) {
        const QUrl url = m_waiting.dequeue();
        std::shared_ptr<RemoteImageLoad> load = m_cache.load(url);
        m_loads.insert(url, load);
        connect(load.get(), &RemoteImageLoad::finished, this,
                [this, url](const QImage &image) { finish(url, image); });
    }
}

void PictureLoads::finish(const QUrl &url, const QImage &image)
{
    // Dropping the finished load first frees its slot, so startLoads() can begin the next queued
    // address right away.
    m_loads.remove(url);
    startLoads();
    if (!image.isNull())
        m_arrived.insert(url, image);
    emit arrived(url, image);
}

#include "moc_PictureLoads.cpp"
