#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

// Raw HTTP requests to the server, each sent and awaited in an event loop, so that tests
// see exactly the statuses, headers and bodies on the wire.
class HttpProbe
{
public:
    struct Reply
    {
        int status = 0;
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; // lower-case names

        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };

    explicit HttpProbe(QUrl base);

    Reply get(const QString &path, const QString &token = {});
    Reply post(const QString &path, const QByteArray &body, const QString &token = {});
    Reply post(const QString &path, const QJsonObject &body, const QString &token = {});
    Reply put(const QString &path, const QByteArray &body, const QByteArray &contentType,
              const QString &token = {});

    QUrl url(const QString &path) const;

private:
    Reply send(const QByteArray &verb, const QString &path, const QByteArray &body,
               const QByteArray &contentType, const QString &token);

    QUrl m_base;
    QNetworkAccessManager m_network;
};
