/*
 * Builds the skills window's texts from counts, tool lists and outcomes, each sentence a pattern
 * looked up under the "ManagerText" context. Tool lists are ordered by a fixed rank of well-known
 * tool ids and then by name, and toolsLine() reuses toolNames() for its first two entries. Names
 * in update messages are sorted in plain order before they are joined.
 */
#include "ui/skills/model/ManagerText.h"

#include "skills/PlainOrder.h"

#include <QCoreApplication>

#include <algorithm>

namespace ManagerText {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ManagerText", text);
}

// Joins the summary's pieces; listSeparator joins names within one piece.
const QString separator = QStringLiteral(" · ");
const QString listSeparator = QStringLiteral(", ");

// The best-known tools first, in this order; every other one after them.
int rank(const QString &id)
{
    static const QStringList known{QStringLiteral("claude-code"), QStringLiteral("codex"),
                                   QStringLiteral("cursor"), QStringLiteral("gemini-cli"),
                                   QStringLiteral("github-copilot")};
    const qsizetype at = known.indexOf(id);
    // Unlisted ids all share rank 99, after every listed one, so among themselves they fall to the
    // name comparison; e.g. "cursor" ranks 2.
    return at < 0 ? 99 : int(at);
}

} // namespace

QString summary(int skills, int updates, const std::optional<QDateTime> &lastChecked,
                const QDateTime &now, const DisplayCalendar &calendar)
{
    // The skill count is always the first piece; with 1 skill, 2 updates and no check yet the
    // result is "1 skill installed · 2 updates".
    QStringList pieces{skills == 1 ? tr("1 skill installed")
                                   : tr("%1 skills installed").arg(skills)};
    if (updates > 0)
        pieces.append(updates == 1 ? tr("1 update") : tr("%1 updates").arg(updates));
    if (lastChecked)
        pieces.append(tr("checked %1").arg(calendar.relativePhrase(*lastChecked, now)));
    return pieces.join(separator);
}

QString toolsLine(const QList<AgentTool> &tools)
{
    if (tools.isEmpty())
        return tr("No tool uses it");
    QList<AgentTool> ordered = tools;
    // A stable sort keeps the given order for tools equal in both rank and name.
    std::stable_sort(ordered.begin(), ordered.end(), [](const AgentTool &a, const AgentTool &b) {
        const int left = rank(a.id);
        const int right = rank(b.id);
        if (left != right)
            return left < right;
        return PlainOrder::less(a.name, b.name);
    });
    const QString firstTwo = toolNames(ordered.mid(0, 2));
    // Up to two tools are named outright; five give the first two and "and 3 more".
    if (ordered.size() <= 2)
        return firstTwo;
    return tr("%1 and %2 more").arg(firstTwo, QString::number(ordered.size() - 2));
}

QString toolNames(const QList<AgentTool> &tools)
{
    QStringList names;
    for (const AgentTool &tool : tools)
        names.append(tool.name);
    return names.join(listSeparator);
}

QString updateMessage(const QStringList &updated, const QStringList &failed)
{
    QStringList sentences;
    if (!updated.isEmpty())
        sentences.append(tr("Updated %1.").arg(PlainOrder::sorted(updated).join(listSeparator)));
    if (!failed.isEmpty())
        sentences.append(tr("Could not update %1. Check your connection and try again.")
                             .arg(PlainOrder::sorted(failed).join(listSeparator)));
    // Joined by one space; with one list empty only the other's sentence remains.
    return sentences.join(u' ');
}

QString removed(const QString &name)
{
    return tr("Removed %1 from every tool.").arg(name);
}

QString removeFailed(const QString &name, const QString &error)
{
    return tr("Could not remove %1: %2").arg(name, error);
}

QString source(const std::optional<QString> &source)
{
    return source ? *source : tr("Added by hand");
}

QString updateAll(int count)
{
    return tr("Update All (%1)").arg(count);
}

QString uninstallTitle(const QString &name)
{
    return tr("Uninstall %1?").arg(name);
}

QString uninstallMessage(const QList<AgentTool> &tools)
{
    // With no tool to name, no empty brackets.
    if (tools.isEmpty())
        return tr("Removes it from ~/.agents/skills and from every tool that uses it.");
    return tr("Removes it from ~/.agents/skills and from every tool that uses it (%1).")
        .arg(toolNames(tools));
}

QString moreFor(const QString &name)
{
    return tr("More for %1").arg(name);
}

} // namespace ManagerText
