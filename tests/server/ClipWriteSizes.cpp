#include "ClipWriteSizes.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

struct Counts
{
    int pending = 0;
    int largest = 0;
    int writes = 0;
};

Counts counts;

void noteRow(sqlite3_context *context, int, sqlite3_value **)
{
    ++counts.pending;
    sqlite3_result_null(context);
}

int committed(void *)
{
    if (counts.pending > 0) {
        counts.largest = std::max(counts.largest, counts.pending);
        ++counts.writes;
    }
    counts.pending = 0;
    return 0;
}

void rolledBack(void *)
{
    counts.pending = 0;
}

int attach(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_commit_hook(db, committed, nullptr);
    sqlite3_rollback_hook(db, rolledBack, nullptr);
    return sqlite3_create_function(db, "note_clip_row", 0, SQLITE_UTF8, nullptr, noteRow, nullptr,
                                   nullptr);
}

auto entryPoint()
{
    return reinterpret_cast<void (*)()>(&attach);
}

} // namespace

ClipWriteSizes::ClipWriteSizes()
{
    counts = {};
    sqlite3_auto_extension(entryPoint());
}

ClipWriteSizes::~ClipWriteSizes()
{
    sqlite3_cancel_auto_extension(entryPoint());
}

void ClipWriteSizes::watch(Database &database)
{
    database.write([](Connection &db) {
        for (const char *change : {"INSERT", "UPDATE", "DELETE"}) {
            db.execute(QStringLiteral("CREATE TEMP TRIGGER note_clip_%1 AFTER %1 ON main.clip "
                                      "BEGIN SELECT note_clip_row(); END")
                           .arg(QLatin1String(change)));
        }
    });
    counts = {};
}

int ClipWriteSizes::largest() const
{
    return counts.largest;
}

int ClipWriteSizes::writes() const
{
    return counts.writes;
}
