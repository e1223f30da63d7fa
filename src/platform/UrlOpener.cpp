/*
 * Screens each address by kind before handing it to the derived class's launch: openLink,
 * openCompose and openFolder each apply their own rules, refuse and log anything else, and share
 * launchChecked, which turns launch's answer into Opened or Failed.
 */
#include "platform/UrlOpener.h"

#include "platform/PlatformLog.h"

#include <QFileInfo>

namespace {

UrlOpener::Outcome refused(const QUrl &address)
{
    // Only the scheme is logged, never the rest of the address.
    qCWarning(platformLog) << "refused to open an address of scheme"
                           << (address.scheme().isEmpty() ? QStringLiteral("(none)")
                                                          : address.scheme());
    return UrlOpener::Outcome::Refused;
}

bool isWebPage(const QUrl &address)
{
    const QString scheme = address.scheme();
    return (scheme == u"http" || scheme == u"https") && !address.host().isEmpty();
}

bool isCompose(const QUrl &address)
{
    const QString scheme = address.scheme();
    // tel:123 passes, while tel:123?x, tel:123#x and a bare tel: with an empty path are refused.
    return (scheme == u"tel" || scheme == u"sms" || scheme == u"mailto") && !address.hasQuery() &&
           !address.hasFragment() && !address.path().isEmpty();
}

} // namespace

UrlOpener::Outcome UrlOpener::openLink(const QUrl &address)
{
    if (!address.isValid() || !isWebPage(address))
        return refused(address);
    return launchChecked(address);
}

UrlOpener::Outcome UrlOpener::openCompose(const QUrl &address)
{
    if (!address.isValid() || !isCompose(address))
        return refused(address);
    return launchChecked(address);
}

UrlOpener::Outcome UrlOpener::openFolder(const QString &path)
{
    const QFileInfo folder(path);
    // isAbsolute rejects relative paths, which would resolve against the working directory; isDir
    // rejects files and paths that do not exist.
    if (path.isEmpty() || !folder.isAbsolute() || !folder.isDir()) {
        qCWarning(platformLog) << "refused to open a folder that is not an existing directory";
        return Outcome::Refused;
    }
    return launchChecked(QUrl::fromLocalFile(folder.absoluteFilePath()));
}

UrlOpener::Outcome UrlOpener::launchChecked(const QUrl &address)
{
    if (launch(address))
        return Outcome::Opened;
    qCWarning(platformLog) << "the desktop opened nothing for an address of scheme"
                           << address.scheme();
    return Outcome::Failed;
}
