#include "server/sync/DiagnosticsStore.h"

#include "base/SecureRandom.h"
#include "server/core/Secrets.h"

#include <QDir>
#include <QSaveFile>

DiagnosticsStore::DiagnosticsStore(QString folder, ServerClock clock)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
{}

bool DiagnosticsStore::store(const QString &account, const QByteArray &payload)
{
    const QString folder = folderOf(account);
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString name = QStringLiteral("%1-%2.json")
                             .arg(m_clock().toString(QStringLiteral("yyyyMMddTHHmmsszzz")),
                                  Secrets::base64Url(SecureRandom::bytes(6)));
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(payload);
    return file.commit();
}

void DiagnosticsStore::moveAll(const QString &from, const QString &to)
{
    const QDir source(folderOf(from));
    if (!source.exists())
        return;
    QDir().mkpath(folderOf(to));
    for (const QString &name : source.entryList(QDir::Files))
        QFile::rename(source.filePath(name), QDir(folderOf(to)).filePath(name));
    QDir(folderOf(from)).removeRecursively();
}

void DiagnosticsStore::eraseAll(const QString &account)
{
    QDir(folderOf(account)).removeRecursively();
}

QString DiagnosticsStore::folderOf(const QString &account) const
{
    return QDir(m_folder).filePath(account);
}
