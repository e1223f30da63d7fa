#pragma once

#include "skills/SkillImport.h"
#include "ui/skills/model/SkillParts.h"

#include <QDialog>
#include <QList>

class ActionButton;
class QSettings;

// The one-time offer to put the installed skills on the Skills shelf: how many there are and
// from where, the first six sources, and "Not Now" or import. Escape is "Not Now" and
// answers the offer; closing the window answers nothing, so the offer comes back.
class SkillImportSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 460;

    SkillImportSheet(QList<SkillImport::Item> items, SkillParts library, QSettings &settings,
                     QWidget *parent = nullptr);

    const QList<SkillImport::Item> &items() const { return m_items; }
    ActionButton *notNowButton() const { return m_notNow; }
    ActionButton *importButton() const { return m_import; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *header();
    QWidget *sourceList();
    QWidget *buttons();
    void notNow();
    void importAll();

    QList<SkillImport::Item> m_items;
    SkillParts m_library;
    QSettings &m_settings;
    ActionButton *m_notNow = nullptr;
    ActionButton *m_import = nullptr;
};
