#pragma once

#include "ui/clipkit/PictureDecoding.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QThreadPool;

// The side of the remote picture cache that lives on its own thread. One transfer per
// address however many wait for it; a transfer nobody waits for any more is aborted and
// not remembered, so that the picture can load when it is shown again.
class RemoteImageWorker : public QObject
{
    Q_OBJECT

public:
    RemoteImageWorker(QString diskCacheDirectory, QThreadPool &decoders);

    // Both on the worker's thread.
    void setUp();
    void start(quint64 ticket, const QUrl &url);
    void cancel(quint64 ticket);
    void clear();

signals:
    // A null image when there is no picture.
    void finished(quint64 ticket, const QImage &image);

private:
    struct Transfer
    {
        QNetworkReply *reply = nullptr; // none once the body is decoding
        QByteArray body;
        QList<quint64> tickets;
    };

    static bool isWebAddress(const QUrl &url);
    void send(const QString &key, const QUrl &url);
    void checkHead(const QString &key);
    void readBody(const QString &key);
    void finishTransfer(const QString &key);
    void decode(const QString &key);
    void decoded(const QString &key, const DecodedPicture &result);
    void succeed(const QString &key, const QImage &image);
    void fail(const QString &key, const char *reason);
    QList<quint64> close(const QString &key);

    QString m_diskCacheDirectory;
    QThreadPool &m_decoders;
    QNetworkAccessManager *m_network = nullptr;
    QCache<QString, QImage> m_pictures;
    QSet<QString> m_failed;
    QHash<QString, Transfer> m_transfers;
    QHash<quint64, QString> m_keyOfTicket;
    // Counts the clears, so that a decode begun before one is dropped.
    quint64 m_clears = 0;
};
