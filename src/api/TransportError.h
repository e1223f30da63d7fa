#pragma once

#include <QNetworkReply>
#include <QString>

#include <exception>
#include <string>

// The network's own failure, passed on as it came: no connection, a time-out, a TLS
// failure, a refused redirect, a cancelled request.
class TransportError : public std::exception
{
public:
    TransportError(QNetworkReply::NetworkError code, const QString &message);

    QNetworkReply::NetworkError code() const { return m_code; }
    const QString &message() const { return m_message; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QNetworkReply::NetworkError m_code;
    QString m_message;
    std::string m_what;
};
