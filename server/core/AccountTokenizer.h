#pragma once

#include <QString>

// The clips' text index holds each word under its account: every value is given to the
// index as the account's identifier, a separator and the value, and every word of it is
// indexed as that identifier, the separator and the word (unicode61's words). A search,
// prefix queries included, then reads its account's words only, whatever the others hold.
namespace AccountTokenizer {

// The tokenizer's name in a table's "tokenize" option; the arguments after it are
// unicode61's.
inline constexpr const char *name = "account";

// The SQL of the value given to the index for a column of a clip, `row` being "new.", "old."
// or nothing: the account its words are indexed under, the separator and the value (NULL
// stays NULL).
QString indexedValue(const QString &column, const QString &row);

// A query phrase that matches the words indexed under the account that begin with the word.
QString prefixPhrase(const QString &account, const QString &word);

// Makes every database connection opened from now on know the tokenizer.
void registerForNewConnections();

} // namespace AccountTokenizer
