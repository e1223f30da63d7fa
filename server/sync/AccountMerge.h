#pragma once

#include "store/Database.h"

// Moves everything an anonymous account made into the account its user signed in to:
// clips under new change numbers, pictures, filing rules, install requests and articles.
// When both hold a clip with one identifier, the later update wins, with its picture and
// its article. The clips move in slices, each a short write of its own, so that other
// writes go between them.
namespace AccountMerge {

// Moves the anonymous account's next clips, at most `limit` of them and about a push's
// slice of text, in their change order. False when none was left.
bool moveClips(Connection &db, const QString &from, const QString &to, int limit);

// Moves the clips still left, then everything else the anonymous account holds.
void finish(Connection &db, const QString &from, const QString &to, int limit);

} // namespace AccountMerge
