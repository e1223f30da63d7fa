/*
 * Builds a network failure whose what() text joins the error's number and its message.
 */
#include "api/TransportError.h"

TransportError::TransportError(QNetworkReply::NetworkError code, const QString &message)
    : m_code(code)
    , m_message(message)
    , m_what(QStringLiteral("transport(%1, %2)")
                 .arg(QString::number(int(code)), message)
                 .toStdString())
{}
