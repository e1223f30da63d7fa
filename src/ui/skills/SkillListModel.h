#pragma once

#include "skills/InstalledSkill.h"

#include <QAbstractListModel>
#include <QList>

class SkillsManagerModel;

// The skills window's rows: the manager's skills in its sorted order (updates first), with
// what each row draws under the row delegate's roles.
class SkillListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit SkillListModel(SkillsManagerModel &manager, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const InstalledSkill &skill(int row) const { return m_rows.at(row); }
    // The row of the skill with that name, or -1.
    int rowOf(const QString &name) const;

private:
    void reread();
    void workingChanged();

    SkillsManagerModel &m_manager;
    QList<InstalledSkill> m_rows;
};
