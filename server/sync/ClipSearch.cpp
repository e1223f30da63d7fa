/*
 * Searches an account's clips through the clip_fts table. The query is split into words; each word
 * becomes a prefix phrase under the account and under each alias merged into it, and the phrases
 * are joined with OR into one MATCH expression. Hits are ranked by negated bm25, so higher scores
 * sort first, and deleted clips are excluded.
 */
#include "server/sync/ClipSearch.h"

#include "server/core/AccountTokenizer.h"
#include "server/sync/ClipRows.h"

namespace {

// Words past the sixteenth are dropped, which caps the expression at 16 terms per indexed account.
constexpr int maxWords = 16;

QStringList queryWords(const QString &query)
{
    QStringList words;
    QString word;
    const auto finish = [&] {
        if (!word.isEmpty() && words.size() < maxWords)
            words.append(word);
        word.clear();
    };
    for (const QChar character : query) {
        // Letters, digits and combining marks form words; anything else splits them, so "e-mail"
        // searches "e" and "mail".
        if (character.isLetterOrNumber() || character.isMark())
            word += character;
        else
            finish();
    }
    finish();
    return words;
}

} // namespace

ClipSearch::ClipSearch(std::shared_ptr<Database> database)
    : m_database(std::move(database))
{}

QList<ClipSearch::Hit> ClipSearch::search(const QString &account, const QString &query,
                                          int limit) const
{
    // A query with no words returns nothing before the database is touched, since its match
    // expression would be empty.
    if (queryWords(query).isEmpty())
        return {};
    return m_database->read([&](Connection &db) {
        // The account's words, and those of the anonymous accounts merged into it.
        const QStringList indexedAs =
            QStringList{account} +
            db.rows(QStringLiteral("SELECT alias FROM index_alias WHERE account = ?"), {account},
                    [](const Row &row) { return row.text("alias"); });
        const QString expression = matchExpression(indexedAs, query);
        return db.rows(
            QStringLiteral(
                "SELECT %1, -bm25(clip_fts, 4.0, 2.0, 2.0, 1.0) AS score FROM clip_fts "
                "JOIN clip ON clip.num = clip_fts.rowid WHERE clip_fts MATCH ? AND "
                "clip.account = ? AND clip.deletedAt IS NULL ORDER BY score DESC LIMIT ?")
                .arg(QLatin1String(ClipRows::columns)),
            {expression, account, limit}, [](const Row &row) {
                // Row reads no reals; SQLite gives their text with 15 significant digits.
                return Hit{ClipRows::clipOf(row), row.text("score").toDouble()};
            });
    });
}

QString ClipSearch::matchExpression(const QStringList &indexedAs, const QString &query)
{
    QStringList terms;
    for (const QString &word : queryWords(query)) {
        // Each word is repeated once for every account it is indexed under: 3 words across 2
        // accounts make 6 terms.
        for (const QString &account : indexedAs)
            terms.append(AccountTokenizer::prefixPhrase(account, word));
    }
    return terms.join(QLatin1String(" OR "));
}
