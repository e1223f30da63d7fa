#pragma once

#include "server/sync/ServerClip.h"
#include "store/Database.h"

#include <memory>

// Full-text ranking of an account's clips over title, summary, tags and text: every word
// of the query counts as a prefix, any of them may match, and BM25 orders the hits
// (titles weigh most). Deleted clips are left out. The index holds each word under its
// account, so a search reads only what its account holds.
class ClipSearch
{
public:
    struct Hit
    {
        ServerClip clip;
        double score = 0; // higher is better
    };

    explicit ClipSearch(std::shared_ptr<Database> database);

    QList<Hit> search(const QString &account, const QString &query, int limit) const;

    // The FTS5 expression of a query: its words, quoted, as prefixes of the words indexed
    // under each of the accounts, joined by OR; empty when the query has no words.
    static QString matchExpression(const QStringList &indexedAs, const QString &query);

private:
    std::shared_ptr<Database> m_database;
};
