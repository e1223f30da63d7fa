/*
 * Keeps uploaded diagnostics as files and charges their size to the account's storage. store first
 * admits the bytes and charges them in one database write, then writes the file, and takes the
 * charge back if writing fails. moveAll and eraseAll move or delete an account's folder and leave
 * the charge as it is.
 */
#include "server/sync/DiagnosticsStore.h"

#include "base/SecureRandom.h"
#include "server/core/Secrets.h"

#include <QDir>
#include <QSaveFile>

namespace {

// What a file takes beside its bytes: a block of the file system at least.
constexpr qint64 diagnosticFileBytes = 4096;

} // namespace

DiagnosticsStore::DiagnosticsStore(QString folder, ServerClock clock,
                                   std::shared_ptr<Database> database, const StorageGuard &storage)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
    , m_database(std::move(database))
    , m_storage(storage)
{}

std::optional<StorageGuard::Verdict> DiagnosticsStore::store(const QString &account,
                                                             const QByteArray &payload)
{
    // Each payload is charged 4096 bytes on top of its own size, so a 100-byte payload costs 4196.
    const qint64 bytes = diagnosticFileBytes + payload.size();
    const StorageGuard::Verdict verdict = m_database->write([&](Connection &db) {
        const StorageGuard::Verdict admitted = m_storage.admit(db, account, bytes);
        // Admission and charge share one write, so two uploads cannot both pass against the same
        // remaining room.
        if (admitted == StorageGuard::Verdict::Fits)
            StorageGuard::charge(db, account, bytes);
        return admitted;
    });
    if (verdict != StorageGuard::Verdict::Fits)
        return verdict;
    if (write(account, payload))
        return verdict;
    // Gives back the charge taken above when the file could not be written.
    m_database->write([&](Connection &db) { StorageGuard::charge(db, account, -bytes); });
    return std::nullopt;
}

bool DiagnosticsStore::write(const QString &account, const QByteArray &payload)
{
    const QString folder = folderOf(account);
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Names sort by the clock's time down to the millisecond; six random bytes keep apart two
    // uploads made in the same millisecond.
    const QString name = QStringLiteral("%1-%2.json")
                             .arg(m_clock().toString(QStringLiteral("yyyyMMddTHHmmsszzz")),
                                  Secrets::base64Url(SecureRandom::bytes(6)));
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(payload);
    // QSaveFile replaces the target only on commit, so a write that fails leaves no partial file.
    return file.commit();
}

void DiagnosticsStore::moveAll(const QString &from, const QString &to)
{
    const QDir source(folderOf(from));
    if (!source.exists())
        return;
    QDir().mkpath(folderOf(to));
    // Moves plain files only; removing the old folder afterwards discards whatever else it held.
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
