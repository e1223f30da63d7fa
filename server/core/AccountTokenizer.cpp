/*
 * Provides an FTS5 tokenizer, registered under AccountTokenizer::name, that wraps unicode61 so
 * that every indexed word carries its account. attach runs on each new connection, finds unicode61
 * through the fts5_api pointer, and registers the wrapper with an Inner that holds unicode61's
 * methods. create and destroy pair each table's unicode61 instance with that Inner. tokenize
 * splits a value at its first separator and gives only the rest to unicode61; prefixed then puts
 * the account and separator in front of each word and shifts its offsets. indexedValue and
 * prefixPhrase build the SQL and the query text that produce and match such terms.
 */
#include "server/core/AccountTokenizer.h"

#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace AccountTokenizer {

namespace {

// Character 31, the same one indexedValue writes as char(31).
constexpr char separator = '\x1f';

// unicode61, found once per connection, which does the splitting and folding.
struct Inner
{
    // unicode61's own user data and methods, as xFindTokenizer returned them, used to create, run
    // and delete its instances.
    void *userData = nullptr;
    fts5_tokenizer methods{};
};

struct Instance
{
    // The object FTS5 receives as an Fts5Tokenizer pointer: the shared Inner and this table's
    // unicode61 instance.
    const Inner *inner = nullptr;
    Fts5Tokenizer *tokenizer = nullptr;
};

using TokenSink = int (*)(void *context, int flags, const char *token, int length, int start,
                          int end);

// Where unicode61's words go: each behind the account, its offsets moved past it.
struct Prefixed
{
    void *context = nullptr;
    TokenSink sink = nullptr;
    // The account and separator come first; each word is appended after them, reusing the buffer.
    std::string term;
    std::size_t accountLength = 0;
};

int create(void *userData, const char **arguments, int count, Fts5Tokenizer **out)
{
    const auto *inner = static_cast<const Inner *>(userData);
    // The unique_ptr frees the Instance if unicode61's create fails, and its error code is passed
    // on unchanged.
    auto instance = std::make_unique<Instance>();
    instance->inner = inner;
    const int result =
        inner->methods.xCreate(inner->userData, arguments, count, &instance->tokenizer);
    if (result != SQLITE_OK)
        return result;
    *out = reinterpret_cast<Fts5Tokenizer *>(instance.release());
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer *tokenizer)
{
    // Ownership is taken back so that the Instance is deleted after unicode61 has deleted its own
    // instance.
    const std::unique_ptr<Instance> instance(reinterpret_cast<Instance *>(tokenizer));
    instance->inner->methods.xDelete(instance->tokenizer);
}

int prefixed(void *context, int flags, const char *token, int length, int start, int end)
{
    auto *words = static_cast<Prefixed *>(context);
    // With account "a1", accountLength is 3; the word "cat" at offsets 0 to 3 of the remainder
    // becomes the term "a1", separator, "cat" at offsets 3 to 6 of the whole value. The length is
    // passed, since the term is not null-terminated.
    words->term.resize(words->accountLength);
    words->term.append(token, std::size_t(length));
    const int shift = int(words->accountLength);
    return words->sink(words->context, flags, words->term.data(), int(words->term.size()),
                       start + shift, end + shift);
}

int tokenize(Fts5Tokenizer *tokenizer, void *context, int flags, const char *text, int length,
             TokenSink sink)
{
    const auto *instance = reinterpret_cast<const Instance *>(tokenizer);
    const char *end = text + length;
    const char *mark = std::find(text, end, separator);
    // A value without its account holds no words anyone may find.
    if (mark == end)
        return SQLITE_OK;
    // The account and separator are copied once per value, and unicode61 sees only the text after
    // them.
    Prefixed words{context, sink, std::string(text, mark + 1), std::size_t(mark + 1 - text)};
    return instance->inner->methods.xTokenize(instance->tokenizer, &words, flags, mark + 1,
                                              int(end - mark - 1), prefixed);
}

fts5_api *ftsOf(sqlite3 *db)
{
    // FTS5's pointer-passing form: fts5(?1) writes the API into the pointer bound with type
    // "fts5_api_ptr". Without FTS5 the prepare fails and api stays null.
    fts5_api *api = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

int attach(sqlite3 *db, char **error, const sqlite3_api_routines *)
{
    fts5_api *api = ftsOf(db);
    // Inner stays owned here until registration, so it is freed if unicode61 cannot be found;
    // after release, FTS5 frees it through the deleter lambda.
    auto inner = std::make_unique<Inner>();
    if (!api ||
        api->xFindTokenizer(api, "unicode61", &inner->userData, &inner->methods) != SQLITE_OK) {
        *error = sqlite3_mprintf("the full-text module is missing");
        return SQLITE_ERROR;
    }
    // One static method table serves every connection.
    static fts5_tokenizer methods{create, destroy, tokenize};
    return api->xCreateTokenizer(api, name, inner.release(), &methods,
                                 [](void *userData) { delete static_cast<Inner *>(userData); });
}

} // namespace

// indexedValue("title", "new.") gives "IFNULL(new.indexedAs, new.account) || char(31) ||
// new.title"; indexedAs wins when it is set, and a NULL title makes the whole value NULL, as ||
// does with NULL.
QString indexedValue(const QString &column, const QString &row)
{
    return QStringLiteral("IFNULL(%1indexedAs, %1account) || char(31) || %1%2").arg(row, column);
}

// Account "a1" with the word say "hi" gives "a1", separator, say ""hi"", then a closing quote and
// *: quotes are doubled inside the FTS5 string, and the star makes it a prefix query of the
// account's terms.
QString prefixPhrase(const QString &account, const QString &word)
{
    QString phrase = account + QLatin1Char(separator) + word;
    return QLatin1Char('"') + phrase.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1String("\"*");
}

void registerForNewConnections()
{
    // Only connections opened after this call run attach; the cast fits SQLite's generic
    // entry-point type.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&attach));
}

} // namespace AccountTokenizer
