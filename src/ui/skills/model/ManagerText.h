#pragma once

#include "present/DisplayCalendar.h"
#include "skills/AgentTool.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The skills window's texts, each looked up as one pattern of the interface's catalog.
namespace ManagerText {

// "4 skills installed · 2 updates · checked 5 minutes ago"; the update piece only with
// updates, the check piece only after a check.
QString summary(int skills, int updates, const std::optional<QDateTime> &lastChecked,
                const QDateTime &now, const DisplayCalendar &calendar);
// The tools that use a skill: the first two by rank then name, and how many more.
QString toolsLine(const QList<AgentTool> &tools);
// The names of the tools, in order, joined by ", ": the source line's tool tip.
QString toolNames(const QList<AgentTool> &tools);
// The outcome of an update: up to two sentences, or "" when both lists are empty.
QString updateMessage(const QStringList &updated, const QStringList &failed);
QString removed(const QString &name);
QString removeFailed(const QString &name, const QString &error);
// The row's source: "owner/repo", or "Added by hand".
QString source(const std::optional<QString> &source);
QString updateAll(int count);
QString uninstallTitle(const QString &name);
QString uninstallMessage(const QList<AgentTool> &tools);
QString moreFor(const QString &name);

} // namespace ManagerText
