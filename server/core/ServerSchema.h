#pragma once

#include "store/Database.h"

#include <memory>

// The server's database: accounts and sessions, sign-in codes and hand-offs, every
// account's clips with their full-text index, pictures, filing rules, install requests
// and extracted articles. Everything of an account hangs off its row and goes with it.
namespace ServerSchema {

// The database's page, and the pages of write-ahead log past which the writer copies the log
// back itself, letting it start over from its beginning: 256 MiB of log. While writes go on
// beside the checkpointer the log never starts over otherwise; at 32 MiB, a steady stream of
// large pushes had the writer do so a few times a second, holding up every other write each
// time, as the commit then waits for the file's syncs.
constexpr qint64 pageBytes = 4096;
constexpr qint64 writerCheckpointPages = 65536;
// The size the log's file reaches before its writer's checkpoint starts it over: each page
// with the header of its frame, after the file's own header. A reader still on the log
// when the writer would start it over lets it grow on for a while.
constexpr qint64 logBytesAtCheckpoint = writerCheckpointPages * (pageBytes + 24) + 32;

QList<Database::Migration> migrations();

// Opens (creating when missing) and migrates the database file, in WAL mode, with that many
// reading connections beside the writing one.
std::shared_ptr<Database> open(const QString &path, int readers);
// A database in memory whose connection knows the text index's tokenizer, not yet migrated.
std::shared_ptr<Database> openInMemory();

} // namespace ServerSchema
