#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

class KitImages;
class QWidget;
class RemoteImageCache;
class RemoteImageLoad;

// The picture of one web address as a view holds it: waiting only while resumed, keeping the
// previous picture until the new address settles, and loading each address once.
class RemoteImage : public QObject
{
    Q_OBJECT

public:
    explicit RemoteImage(RemoteImageCache &cache, QObject *parent = nullptr);
    ~RemoteImage() override;

    // Loads at once when resumed.
    void setUrl(const QUrl &url);
    // A view resumes when shown and pauses when hidden; pausing cancels the wait.
    void resume();
    void pause();

    const QUrl &url() const { return m_url; }
    // Null while none has arrived, or when the address has none.
    const QImage &picture() const { return m_picture; }

signals:
    // The wait for the current address ended, with a picture or without.
    void settled();

private:
    void start();
    void arrive(const QImage &picture);

    RemoteImageCache &m_cache;
    QUrl m_url;
    QUrl m_settledUrl;
    QImage m_picture;
    bool m_resumed = false;
    std::unique_ptr<RemoteImageLoad> m_load;
};

// A clip's picture for a view that keeps one wait per web address in `waits`, as its children:
// a library file's comes from the thumbnails; a web one's is absent until it arrives, and the
// view repaints then. A new wait starts at once when `start`, else when the view resumes it.
std::optional<QImage> heldPicture(KitImages &images, const QUrl &url,
                                  QHash<QUrl, RemoteImage *> &waits, QWidget *view, bool start);
