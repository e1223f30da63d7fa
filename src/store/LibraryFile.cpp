#include "store/LibraryFile.h"

#include "store/Database.h"

namespace {

// In KiB: room for the indexes the lists walk and the newest rows of a library of a few
// hundred thousand clips.
constexpr int pageCacheKiB = 16 * 1024;

} // namespace

void LibraryFile::configure(Connection &db)
{
    // Deleted content is overwritten in the file, not left in free pages.
    db.execute(QStringLiteral("PRAGMA secure_delete = ON"));
    // The rollback journal, removed at every commit, holds the pages a transaction changes
    // only while it runs; a write-ahead log, which a library can keep from elsewhere, would
    // keep their old content in a file of its own.
    db.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // Pages are read into a cache of the connection's own rather than through a memory map:
    // with a map, another program cutting the file short, or a failing disk, would stop the
    // application with a bus error instead of failing one read. Said outright, as SQLite
    // builds differ in whether they map by default.
    db.execute(QStringLiteral("PRAGMA mmap_size = 0"));
    db.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(pageCacheKiB));
}
