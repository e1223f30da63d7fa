/*
 * Wraps the site rule store and the clip table in database calls: rules() reads, while remove()
 * and undo() each do their work inside a single write() call.
 */
#include "server/filing/RuleBook.h"

#include "server/sync/ClipAddress.h"
#include "server/sync/ClipRows.h"
#include "server/sync/SyncStore.h"

RuleBook::RuleBook(std::shared_ptr<Database> database)
    : m_database(std::move(database))
{}

QList<SiteRuleRecord> RuleBook::rules(const QString &account) const
{
    return m_database->read([&](Connection &db) { return SiteRuleStore::rules(db, account); });
}

bool RuleBook::remove(const QString &account, const QString &site)
{
    return m_database->write(
        [&](Connection &db) { return SiteRuleStore::remove(db, account, site); });
}

RuleBook::Undo RuleBook::undo(const QString &account, const QString &clipId)
{
    return m_database->write([&](Connection &db) {
        Undo undo;
        const std::optional<ServerClip> clip =
            db.firstRow(QStringLiteral("SELECT %1 FROM clip WHERE account = ? AND id = ?")
                            .arg(QLatin1String(ClipRows::columns)),
                        {account, clipId}, ClipRows::clipOf);
        // An unknown clip returns both flags false and changes nothing.
        if (!clip)
            return undo;
        undo.clipFound = true;
        // The site the filing recorded comes first; otherwise the site of the pushed clip is used,
        // so undoing a clip that no rule filed can still remove the rule its site has.
        const std::optional<QString> site =
            clip->filing.ruleSite ? clip->filing.ruleSite : ClipAddress::siteOf(clip->pushed);
        if (site)
            undo.ruleRemoved = SiteRuleStore::remove(db, account, *site);
        // The clip is marked for filing even when no rule was removed.
        SyncStore::markForFiling(db, account, clipId);
        return undo;
    });
}
