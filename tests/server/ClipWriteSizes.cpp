/*
 * Counts how many clip rows each committed SQLite transaction changes. An auto extension gives
 * each connection opened afterwards commit and rollback hooks and a note_clip_row function.
 * watch() then adds temp triggers on main.clip that call that function once per changed row. The
 * rows gather in one file-level counter, which a commit folds into the largest and writes totals
 * and a rollback drops, so only one instance can count at a time.
 */
#include "ClipWriteSizes.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// pending covers only the open transaction; largest and writes change only at commit.
struct ClipWriteCounts
{
    int pending = 0;
    int largest = 0;
    int writes = 0;
};

ClipWriteCounts clipWriteCounts;

// Runs once for each row a trigger fires on; its NULL result is thrown away by the trigger's
// SELECT.
void noteClipRow(sqlite3_context *context, int, sqlite3_value **)
{
    ++clipWriteCounts.pending;
    sqlite3_result_null(context);
}

// Returning 0 lets the commit go ahead. A transaction touching 3 rows and then one touching 5
// leave largest 5 and writes 2, and a commit that touches no clip rows changes neither.
int clipWritesCommitted(void *)
{
    if (clipWriteCounts.pending > 0) {
        clipWriteCounts.largest = std::max(clipWriteCounts.largest, clipWriteCounts.pending);
        ++clipWriteCounts.writes;
    }
    clipWriteCounts.pending = 0;
    return 0;
}

// Rows counted in a transaction that is undone must never reach the totals.
void clipWritesRolledBack(void *)
{
    clipWriteCounts.pending = 0;
}

int attachClipWriteHooks(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_commit_hook(db, clipWritesCommitted, nullptr);
    sqlite3_rollback_hook(db, clipWritesRolledBack, nullptr);
    // A failing result here makes opening the connection fail.
    return sqlite3_create_function(db, "note_clip_row", 0, SQLITE_UTF8, nullptr, noteClipRow,
                                   nullptr, nullptr);
}

auto clipWriteEntryPoint()
{
    // sqlite3_auto_extension takes a void(*)(void), and cancelling needs the same pointer back.
    return reinterpret_cast<void (*)()>(&attachClipWriteHooks);
}

} // namespace

ClipWriteSizes::ClipWriteSizes()
{
    // Only connections opened after this registration get the hooks.
    clipWriteCounts = {};
    sqlite3_auto_extension(clipWriteEntryPoint());
}

ClipWriteSizes::~ClipWriteSizes()
{
    sqlite3_cancel_auto_extension(clipWriteEntryPoint());
}

void ClipWriteSizes::watch(Database &database)
{
    // TEMP triggers exist only on the connection that creates them, so only the database's writing
    // connection is watched.
    database.write([](Connection &db) {
        for (const char *change : {"INSERT", "UPDATE", "DELETE"}) {
            db.execute(QStringLiteral("CREATE TEMP TRIGGER note_clip_%1 AFTER %1 ON main.clip "
                                      "BEGIN SELECT note_clip_row(); END")
                           .arg(QLatin1String(change)));
        }
    });
    // Clears counts left by earlier writes on watched connections, such as a migration.
    clipWriteCounts = {};
}

int ClipWriteSizes::largest() const
{
    return clipWriteCounts.largest;
}

int ClipWriteSizes::writes() const
{
    return clipWriteCounts.writes;
}
