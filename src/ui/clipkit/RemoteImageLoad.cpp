/*
 * A ticket handle whose destructor tells the cache whether it finished; the QPointer skips that
 * call once the cache is gone.
 */
#include "ui/clipkit/RemoteImageLoad.h"

#include "ui/clipkit/RemoteImageCache.h"

RemoteImageLoad::RemoteImageLoad(RemoteImageCache &cache, quint64 ticket)
    : m_cache(&cache)
    , m_ticket(ticket)
{}

RemoteImageLoad::~RemoteImageLoad()
{
    if (m_cache)
        m_cache->forget(m_ticket, m_finished);
}

void RemoteImageLoad::finish(const QImage &image)
{
    m_finished = true;
    emit finished(image);
}

#include "moc_RemoteImageLoad.cpp"
