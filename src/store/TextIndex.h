#pragma once

#include <QtGlobal>

#include <optional>

class Connection;

// The full-text index over the clips' words, table "clip_fts". A secret's text and a deleted
// clip's words never enter it. Words that leave it stay in its older segments until a merge
// folds them together, so its triggers count every removal until a merge has dropped them.
namespace TextIndex {

// How much of a clip's text the index takes: its first characters.
constexpr int indexedTextCharacters = 1'000'000;

// Makes the index's bookkeeping, then renews it.
void create(Connection &db);
// Replaces the index and its triggers by this form and fills it from the clips. Never use
// the index's own rebuild afterwards: it would index every row as it stands.
void renew(Connection &db);
// With every clip row gone: drops the whole index at once, removed words included.
void clear(Connection &db);
// The count of removals so far, when some of them no merge has dropped yet.
std::optional<qint64> removals(Connection &db);
// One small step of folding every segment into one, which drops the removed words; the
// first step of a merge takes in the segments there are. False when there was nothing left
// to do.
bool mergeStep(Connection &db, bool first);
// The whole merge in the caller's transaction, with the removals it began with recorded as
// merged; nothing when no removal waits for one.
void mergeRemovals(Connection &db);
// Records the end of a merge that began at this count of removals; later ones wait for a
// merge of their own.
void merged(Connection &db, qint64 removals);

} // namespace TextIndex
