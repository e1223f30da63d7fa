#pragma once

#include "store/Database.h"

// Moves everything an anonymous account made into the account its user signed in to:
// clips under new change numbers, pictures, filing rules, install requests and articles.
// When both hold a clip with one identifier, the later update wins, with its picture.
namespace AccountMerge {

void move(Connection &db, const QString &from, const QString &to);

} // namespace AccountMerge
