#pragma once

#include "store/Database.h"

#include <memory>

// The server's database: accounts and sessions, sign-in codes and hand-offs, every
// account's clips with their full-text index, pictures, filing rules, install requests
// and extracted articles. Everything of an account hangs off its row and goes with it.
namespace ServerSchema {

QList<Database::Migration> migrations();

// Opens (creating when missing) and migrates the database file, in WAL mode, with that many
// reading connections beside the writing one.
std::shared_ptr<Database> open(const QString &path, int readers);
// A database in memory whose connection knows the text index's tokenizer, not yet migrated.
std::shared_ptr<Database> openInMemory();

} // namespace ServerSchema
