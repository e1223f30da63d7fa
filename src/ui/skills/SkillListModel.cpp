/*
 * Keeps a copy of the manager's sorted skills as the list's rows and answers each row's roles from
 * that copy and from the manager. When skills or updates change, reread fetches the sorted list
 * again: if it equals the copy, it repaints every row, and if not, it resets the model. A change
 * in the working set repaints only the working role. The source line and the accessible text are
 * built anew on each data call, so they follow the manager without being stored.
 */
#include "ui/skills/SkillListModel.h"

#include "ui/skills/SkillRowDelegate.h"
#include "ui/skills/model/ManagerText.h"
#include "ui/skills/model/SkillsManagerModel.h"

SkillListModel::SkillListModel(SkillsManagerModel &manager, QObject *parent)
    : QAbstractListModel(parent)
    , m_manager(manager)
    , m_rows(manager.sorted())
{
    // Both signals go to reread, because an update's arrival can change the sorted order as well
    // as a row's badge.
    connect(&manager, &SkillsManagerModel::skillsChanged, this, &SkillListModel::reread);
    connect(&manager, &SkillsManagerModel::updatesChanged, this, &SkillListModel::reread);
    connect(&manager, &SkillsManagerModel::workingChanged, this, &SkillListModel::workingChanged);
}

int SkillListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SkillListModel::rowOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == name)
            return int(i);
    return -1;
}

QVariant SkillListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const InstalledSkill &skill = m_rows[index.row()];
    // Built before the switch because both the accessible text and the source-line role use it.
    const QString sourceLine = ManagerText::source(skill.source()) + QStringLiteral(" · ") +
                               ManagerText::toolsLine(skill.tools);
    switch (role) {
    case Qt::DisplayRole:
        return skill.name;
    case Qt::AccessibleTextRole: {
        QStringList parts{skill.name};
        if (m_manager.hasUpdate(skill))
            parts.append(tr("Update available"));
        if (skill.description)
            parts.append(*skill.description);
        parts.append(sourceLine);
        return parts.join(QStringLiteral(", "));
    }
    case SkillRowDelegate::DescriptionRole:
        return skill.description.value_or(QString());
    case SkillRowDelegate::SourceLineRole:
        return sourceLine;
    case SkillRowDelegate::ToolNamesRole:
        return ManagerText::toolNames(skill.tools);
    case SkillRowDelegate::HasUpdateRole:
        return m_manager.hasUpdate(skill);
    case SkillRowDelegate::WorkingRole:
        // The manager's working set is keyed by skill name, so the answer is live and not part of
        // the copied row.
        return m_manager.working().contains(skill.name);
    default:
        return {};
    }
}

void SkillListModel::reread()
{
    QList<InstalledSkill> rows = m_manager.sorted();
    // Equal lists keep every index valid, so a dataChanged over all rows is enough to refresh
    // badges and text.
    if (rows == m_rows) {
        // Same skills in the same order: only what they show may differ.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // A different list resets the model instead of moving rows, so views drop their old indexes
    // and selection.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SkillListModel::workingChanged()
{
    // With no rows, index(0) would be invalid, so nothing is emitted.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SkillRowDelegate::WorkingRole});
}

#include "moc_SkillListModel.cpp"
