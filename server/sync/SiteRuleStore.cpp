/*
 * Reads and writes an account's site_rule rows on the caller's connection, so each call joins the
 * transaction the caller holds. rules lists the newest first and breaks ties by site. teach trims
 * the oldest rules before adding a site that has none. remove reports from the connection's change
 * count.
 */
#include "server/sync/SiteRuleStore.h"

namespace SiteRuleStore {

QList<SiteRuleRecord> rules(Connection &db, const QString &account)
{
    return db.rows(QStringLiteral("SELECT site, collection, createdAt FROM site_rule "
                                  "WHERE account = ? ORDER BY createdAt DESC, site"),
                   {account}, [](const Row &row) {
                       return SiteRuleRecord{row.text("site"), row.text("collection"),
                                             row.integer("createdAt")};
                   });
}

std::optional<QString> collectionFor(Connection &db, const QString &account, const QString &site)
{
    return db.firstRow(
        QStringLiteral("SELECT collection FROM site_rule WHERE account = ? AND site = ?"),
        {account, site}, [](const Row &row) { return row.text("collection"); });
}

void teach(Connection &db, const QString &account, const SiteRuleRecord &rule, int maxRules)
{
    const std::optional<QString> known = collectionFor(db, account, rule.site);
    // Optional equality: a rule that already names this collection changes nothing, and keeps its
    // createdAt and its place in the order.
    if (known == rule.collection)
        return;
    // Only a site without a rule adds a row, so only then is the list cut to its maxRules - 1
    // newest rows to leave room. With maxRules 1000, every row from the 1000th newest on goes.
    // Changing an existing rule keeps the count.
    if (!known) {
        db.execute(QStringLiteral("DELETE FROM site_rule WHERE rowid IN (SELECT rowid FROM "
                                  "site_rule WHERE account = ? ORDER BY createdAt DESC, site "
                                  "LIMIT -1 OFFSET ?)"),
                   {account, maxRules - 1});
    }
    // The conflict update's WHERE leaves a row whose collection is unchanged untouched, createdAt
    // included.
    db.execute(QStringLiteral("INSERT INTO site_rule (account, site, collection, createdAt) "
                              "VALUES (?, ?, ?, ?) ON CONFLICT (account, site) DO UPDATE SET "
                              "collection = excluded.collection, createdAt = excluded.createdAt "
                              "WHERE collection != excluded.collection"),
               {account, rule.site, rule.collection, rule.createdAt});
}

bool remove(Connection &db, const QString &account, const QString &site)
{
    db.execute(QStringLiteral("DELETE FROM site_rule WHERE account = ? AND site = ?"),
               {account, site});
    return db.changes() > 0;
}

} // namespace SiteRuleStore
