#include "ui/clipkit/RemotePicture.h"

#include "ui/clipkit/RemoteImageCache.h"
#include "ui/clipkit/RemoteImageLoad.h"

RemotePicture::RemotePicture(RemoteImageCache &cache, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
{}

RemotePicture::~RemotePicture() = default;

void RemotePicture::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_load.reset();
    start();
}

void RemotePicture::resume()
{
    m_resumed = true;
    start();
}

void RemotePicture::pause()
{
    m_resumed = false;
    m_load.reset();
}

void RemotePicture::start()
{
    if (!m_resumed || m_url.isEmpty() || m_settledUrl == m_url || m_load)
        return;
    m_load = m_cache.load(m_url);
    connect(m_load.get(), &RemoteImageLoad::finished, this, &RemotePicture::arrive);
}

void RemotePicture::arrive(const QImage &picture)
{
    m_load.release()->deleteLater(); // it is still emitting
    m_settledUrl = m_url;
    m_picture = picture;
    emit settled();
}
