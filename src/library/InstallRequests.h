#pragma once

#include "api/APIClient.h"
#include "clips/SkillRepoRef.h"
#include "library/ServerAccess.h"
#include "sync/Task.h"

#include <QList>
#include <QObject>

#include <optional>

// Install requests from the phone, the one whose install sheet is open, and the skills
// with a newer version. Each request is answered once: dismissed, or, when its sheet closes,
// done if the install finished there and dismissed otherwise; a failed answer is logged and
// not retried.
class InstallRequests : public QObject
{
    Q_OBJECT

public:
    explicit InstallRequests(ServerAccess server, QObject *parent = nullptr);

    const QList<InstallRequest> &requests() const { return m_requests; }
    void setRequests(const QList<InstallRequest> &requests);
    const std::optional<SkillRepoRef> &target() const { return m_target; }
    void setTarget(const std::optional<SkillRepoRef> &target);
    const std::optional<QString> &targetRequest() const { return m_targetRequest; }
    const QList<SkillUpdate> &skillUpdates() const { return m_skillUpdates; }
    void setSkillUpdates(const QList<SkillUpdate> &updates);

    void resolve(const InstallRequest &request, bool install);
    void sheetClosed(bool finished);

signals:
    void requestsChanged();
    void targetChanged();
    void targetRequestChanged();
    void skillUpdatesChanged();

private:
    Task<void> answer(QString id, bool installed);
    void setTargetRequest(const std::optional<QString> &id);

    ServerAccess m_server;
    QList<InstallRequest> m_requests;
    std::optional<SkillRepoRef> m_target;
    std::optional<QString> m_targetRequest;
    QList<SkillUpdate> m_skillUpdates;
};
