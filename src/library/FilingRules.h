#pragma once

#include "clips/Clip.h"
#include "library/ServerAccess.h"
#include "sync/Task.h"

#include <QList>
#include <QObject>

#include <functional>

// The account's filing rules, loaded on request, removed here and on the server, and the
// undoing of the rule that filed one clip. Server failures leave the list as it was.
class FilingRules : public QObject
{
    Q_OBJECT

public:
    // signedIn tells whether an account is known; nudge wakes sync.
    FilingRules(ServerAccess server, std::function<bool()> signedIn, std::function<void()> nudge,
                QObject *parent = nullptr);

    const QList<SiteRule> &siteRules() const { return m_siteRules; }
    Task<void> load();
    void deleteRule(const SiteRule &rule);
    void undoRule(const Clip &clip);

signals:
    void siteRulesChanged();

private:
    Task<void> deleteOnServer(QString site);
    Task<void> undoOnServer(QUuid clipID);
    void setSiteRules(const QList<SiteRule> &rules);

    ServerAccess m_server;
    std::function<bool()> m_signedIn;
    std::function<void()> m_nudge;
    QList<SiteRule> m_siteRules;
};
