#pragma once

#include "server/sync/SiteRuleStore.h"

#include <memory>

// An account's filing rules as the user manages them.
class RuleBook
{
public:
    struct Undo
    {
        bool clipFound = false;
        bool ruleRemoved = false;
    };

    explicit RuleBook(std::shared_ptr<Database> database);

    QList<SiteRuleRecord> rules(const QString &account) const;
    bool remove(const QString &account, const QString &site);
    // Removes the rule that filed the clip (or that its site taught) and sends the clip back
    // to the filer.
    Undo undo(const QString &account, const QString &clipId);

private:
    std::shared_ptr<Database> m_database;
};
