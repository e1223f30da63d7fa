/*
 * Reads the server address from the property list and accepts it only as https, or as http to a
 * loopback host, logging any address it turns down.
 */
#include "library/ServerAddress.h"

#include "base/Log.h"
#include "library/InfoProperties.h"

#include <QCoreApplication>
#include <QHostAddress>

using namespace Qt::StringLiterals;

bool ServerAddress::isLoopbackHost(const QString &host)
{
    // Compared ignoring case, so "LocalHost" also counts; no other host name is resolved, only
    // literal IP addresses are checked.
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    // A host that is not an IP literal parses to a null address and is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::optional<QUrl> ServerAddress::fromProperties(const QJsonObject &properties)
{
    const QJsonValue value = properties.value(propertyKey);
    if (!value.isString())
        return std::nullopt;
    // StrictMode makes malformed text invalid; a URL without a host, such as a bare path, is
    // refused as well.
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s || (scheme == u"http"_s && isLoopbackHost(url.host())))
        return url;
    // RemoveUserInfo keeps any user name or password in the URL out of the log.
    qCWarning(Log::sync, "server address %s refused: only https, or http to this computer",
              qPrintable(url.toString(QUrl::RemoveUserInfo)));
    return std::nullopt;
}

std::optional<QUrl> ServerAddress::configured()
{
    return fromProperties(InfoProperties::read(QCoreApplication::applicationDirPath()));
}
