#pragma once

#include "store/Database.h"

#include <QString>

#include <optional>

struct SiteRuleRecord
{
    QString site;
    QString collection;
    qint64 createdAt = 0;
};

// The filing rules an account's moves taught: clips from a site go to a shelf.
namespace SiteRuleStore {

QList<SiteRuleRecord> rules(Connection &db, const QString &account);
std::optional<QString> collectionFor(Connection &db, const QString &account, const QString &site);
// Makes or changes the site's rule; a rule that already says the same stays as it was. An
// account holds at most maxRules: a new rule beyond them replaces the oldest.
void teach(Connection &db, const QString &account, const SiteRuleRecord &rule, int maxRules);
// True when there was a rule to remove.
bool remove(Connection &db, const QString &account, const QString &site);

} // namespace SiteRuleStore
