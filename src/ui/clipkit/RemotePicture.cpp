/*
 * Holds the picture of one web address for a view. setUrl and resume both call start, which
 * requests a load from the cache only while resumed, when the address is not empty or settled, and
 * when no load is pending. arrive stores the picture, records the settled address and emits
 * settled. heldPicture keeps one of these per address, parented to the view, and repaints the view
 * on each settle.
 */
#include "ui/clipkit/RemotePicture.h"

#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/RemoteImageCache.h"
#include "ui/clipkit/RemoteImageLoad.h"
#include "ui/clipkit/RowPictures.h"

#include <QWidget>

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
    // Resetting the load for the previous address cancels it through its destructor, and the
    // previous picture stays until the new one arrives.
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
    // The settled check stops a resume from reloading an address already answered, including one
    // answered with a null picture.
    if (!m_resumed || m_url.isEmpty() || m_settledUrl == m_url || m_load)
        return;
    m_load = m_cache.load(m_url);
    connect(m_load.get(), &RemoteImageLoad::finished, this, &RemotePicture::arrive);
}

void RemotePicture::arrive(const QImage &picture)
{
    // Released so m_load is empty for the next start, while deleteLater lets the emitting object
    // live to finish.
    m_load.release()->deleteLater(); // it is still emitting
    m_settledUrl = m_url;
    m_picture = picture;
    emit settled();
}

std::optional<QImage> heldPicture(KitImages &images, const QUrl &url,
                                  QHash<QUrl, RemotePicture *> &waits, QWidget *view, bool start)
{
    if (url.isLocalFile())
        return images.thumbnails().load(url);
    RemotePicture *remote = waits.value(url);
    if (!remote) {
        remote = new RemotePicture(images.remote(), view);
        QObject::connect(remote, &RemotePicture::settled, view,
                         [view] { RowPictures::repaint(view); });
        waits.insert(url, remote);
        remote->setUrl(url);
        if (start)
            remote->resume();
    }
    // A null picture reads as absent, whether it is still loading or the address had none.
    if (remote->picture().isNull())
        return std::nullopt;
    return remote->picture();
}

#include "moc_RemotePicture.cpp"
