/*
 * Opens the library database in a folder through a chain of fallbacks. It first tries the file as
 * it is. Only when SQLite reports the file unreadable does it rename the file and its companions
 * aside and open a fresh one; otherwise it falls back to an in-memory store. Every path returns a
 * store that uses the same images folder.
 */
#include "store/SharedStore.h"

#include "base/Log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sqlite3.h>

namespace {

bool isUnreadable(const DatabaseError &error)
{
    return error.code() == SQLITE_NOTADB || error.code() == SQLITE_CORRUPT;
}

void moveAside(const QString &databasePath, qint64 seconds)
{
    // Each of the four files is renamed to the database path plus ".corrupt-", the seconds and its
    // own suffix, so at second 42 "library.sqlite-wal" becomes "library.sqlite.corrupt-42-wal"; a
    // failed rename, as for a companion that does not exist, is ignored.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString from = databasePath + QLatin1String(suffix);
        QFile::rename(from, databasePath + QStringLiteral(".corrupt-") + QString::number(seconds) +
                                QLatin1String(suffix));
    }
}

std::unique_ptr<LibraryStore> inMemory(const QString &imagesDirectory)
{
    return LibraryStore::openInMemory(imagesDirectory);
}

} // namespace

QString SharedStore::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Clip");
}

std::unique_ptr<LibraryStore> SharedStore::open()
{
    return open(directory());
}

std::unique_ptr<LibraryStore> SharedStore::open(const QString &directory, const Clock &clock)
{
    QDir().mkpath(directory);
    const QString databasePath = directory + QLatin1Char('/') + QLatin1String(databaseFileName);
    const QString imagesDirectory = directory + QStringLiteral("/images");
    try {
        return LibraryStore::openFile(databasePath, imagesDirectory);
    } catch (const DatabaseError &error) {
        if (!isUnreadable(error)) {
            qCCritical(Log::store, "library unavailable, running in memory: %s", error.what());
            return inMemory(imagesDirectory);
        }
        qCCritical(Log::store, "library unreadable, moved aside: %s", error.what());
    }
    // Reached only after the unreadable case; every other outcome above has already returned.
    moveAside(databasePath, clock.now().toSecsSinceEpoch());
    try {
        return LibraryStore::openFile(databasePath, imagesDirectory);
    } catch (const DatabaseError &) {
        qCCritical(Log::store, "fresh library failed too; running in memory");
        return inMemory(imagesDirectory);
    }
}
