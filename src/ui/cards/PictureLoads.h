#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QUrl>

#include <memory>

class RemoteImageCache;
class RemoteImageLoad;

// The pictures one article asks of the web cache: a few transfers at a time in the order they
// are asked, and no more than its share in all, however many documents hold them.
class PictureLoads : public QObject
{
    Q_OBJECT

public:
    static constexpr int loadsAtOnce = 4;
    static constexpr int picturesAtMost = 100;

    explicit PictureLoads(RemoteImageCache &cache, QObject *parent = nullptr);
    ~PictureLoads() override;

    // Whether the picture is on its way or here; queues it while the share lasts. Only http
    // and https addresses are asked for.
    bool ask(const QUrl &url);
    // Pictures asked of the cache so far, arrived or not.
    int asked() const;
    // The picture if it has arrived, else a null image.
    QImage arrivedPicture(const QUrl &url) const { return m_arrived.value(url); }

signals:
    // A picture came; a failed one comes as a null image.
    void arrived(const QUrl &url, const QImage &image);

private:
    void startLoads();
    void finish(const QUrl &url, const QImage &image);

    RemoteImageCache &m_cache;
    // Every address asked or waiting to be.
    QSet<QUrl> m_asked;
    QQueue<QUrl> m_waiting;
    QHash<QUrl, std::shared_ptr<RemoteImageLoad>> m_loads;
    QHash<QUrl, QImage> m_arrived;
};
