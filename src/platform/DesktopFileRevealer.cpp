/*
 * Shows files through the ShowItems call on the session bus. When there is no bus, or the call
 * fails or gets no answer within answerWait, it instead opens the folder of the first existing
 * path through the UrlOpener.
 */
#include "platform/DesktopFileRevealer.h"

#include "platform/PlatformLog.h"
#include "platform/UrlOpener.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

DesktopFileRevealer::DesktopFileRevealer(UrlOpener &opener, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_opener(opener)
    , m_bus(std::move(bus))
{}

void DesktopFileRevealer::reveal(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Without a session bus a call would never be answered, not even with an error.
    if (!m_bus.isConnected()) {
        openContainingFolder(paths);
        return;
    }
    QStringList uris;
    for (const QString &path : paths)
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The second argument is the startup id, left empty here.
    call << uris << QString();
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(answerWait.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, paths](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                // On success there is nothing more to do; the file manager shows the files.
                if (!finished->isError())
                    return;
                qCInfo(platformLog)
                    << "no file manager showed the files:" << finished->error().name();
                openContainingFolder(paths);
            });
}

void DesktopFileRevealer::openContainingFolder(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (file.exists()) {
            m_opener.openFolder(file.absolutePath());
            // Only one folder opens, the one holding the first existing path; the later paths are
            // not checked.
            return;
        }
    }
    qCInfo(platformLog) << "none of the files to show exists";
}

#include "moc_DesktopFileRevealer.cpp"
