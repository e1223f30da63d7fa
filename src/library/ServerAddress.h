#pragma once

#include <QJsonObject>
#include <QUrl>

#include <optional>

// The server base address named by the property list.
namespace ServerAddress {

inline const QString propertyKey = QStringLiteral("VodeRUZEzud");

// Absent when the key is missing, its value is not text or not a URL, or the address is
// not https: a session token travels only encrypted, except to this computer itself
// (127.0.0.0/8, ::1, "localhost"). A refused address is logged.
std::optional<QUrl> fromProperties(const QJsonObject &properties);
// The address of the property list beside the executable, read anew.
std::optional<QUrl> configured();
bool isLoopbackHost(const QString &host);

} // namespace ServerAddress
