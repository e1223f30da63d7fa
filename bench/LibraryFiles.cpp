/*
 * Builds a library file for each clip count on first request and remembers its path, so later
 * requests for that count reuse the file.
 */
#include "LibraryFiles.h"

#include "store/ClipTable.h"
#include "store/Database.h"
#include "store/LibraryMigrations.h"

LibraryFiles::LibraryFiles(ClipMaker makeClip)
    : m_makeClip(std::move(makeClip))
{}

QString LibraryFiles::of(int count)
{
    if (const auto found = m_built.find(count); found != m_built.end())
        return found->second;
    const QString path = m_folder.filePath(QStringLiteral("library-%1.sqlite").arg(count));
    const auto database = Database::openFile(path);
    database->migrate(libraryMigrations());
    // Seeding with the count gives the clip maker the same random numbers for a given size on
    // every run.
    std::mt19937 random(count);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    database->write([&](Connection &db) {
        for (int index = 0; index < count; ++index)
            ClipTable::insert(
                db, ClipRecord{m_makeClip(random, index, count, now), false, std::nullopt});
    });
    m_built.emplace(count, path);
    return path;
}
