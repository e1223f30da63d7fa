#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

class RemoteImageCache;

// One wait for a remote picture. finished() comes once, with the picture or a null image;
// deleting the load before then cancels it, and a cancelled load is not remembered as failed.
class RemoteImageLoad : public QObject
{
    Q_OBJECT

public:
    RemoteImageLoad(RemoteImageCache &cache, quint64 ticket);
    ~RemoteImageLoad() override;

    quint64 ticket() const { return m_ticket; }
    bool isFinished() const { return m_finished; }
    void finish(const QImage &image);

signals:
    void finished(const QImage &image);

private:
    QPointer<RemoteImageCache> m_cache;
    quint64 m_ticket;
    bool m_finished = false;
};
