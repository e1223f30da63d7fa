#pragma once

#include "skills/InstalledSkill.h"
#include "ui/kit/Confirmation.h"
#include "ui/skills/SkillImportSheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ActionButton;
class EmptySlot;
class InkLabel;
class QListView;
class QMenu;
class QSettings;
class QStackedWidget;
class QTimer;
class SkillListModel;
class SkillRowDelegate;
class SkillsManagerModel;
class UrlOpener;
class Clock;

// The content of the skills window: a header with the counts and the check, update-all and
// import buttons, the installed skills one per row (or a note that there are none), and a
// footer with the outcome of the last update or uninstall. It reloads its model when
// shown, when the application becomes active and after the import sheet closes.
class SkillsManagerView : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        QSettings &settings;
        UrlOpener &opener;
        Clock &clock;
    };

    SkillsManagerView(std::shared_ptr<SkillsManagerModel> model, Services services,
                      QWidget *parent = nullptr);
    ~SkillsManagerView() override;

    SkillsManagerModel &model() const { return *m_model; }
    QListView *list() const { return m_list; }
    SkillListModel *rows() const { return m_rows; }
    SkillRowDelegate *delegate() const { return m_delegate; }
    QString summary() const;
    ActionButton *checkButton() const { return m_check; }
    ActionButton *importButton() const { return m_import; }
    ActionButton *updateAllButton() const { return m_updateAll; }
    EmptySlot *emptyState() const { return m_empty; }
    // The footer's text while it shows, else empty.
    QString footer() const;

    // The row menu of a skill, as right-click, the Menu key and "…" open it.
    QMenu *menuFor(const InstalledSkill &skill);
    // Asks before removing the skill; null once answered.
    Confirmation *confirmation() const { return m_confirmation; }
    SkillImportSheet *importSheet() const { return m_importSheet; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *header();
    QWidget *content();
    QWidget *footerArea();
    void showAll();
    void showHeader();
    void showContent();
    void showFooter();
    void showWorking();
    void openMenu(int row, const QPoint &at);
    void confirmUninstall(const InstalledSkill &skill);
    void openImport();

    std::shared_ptr<SkillsManagerModel> m_model;
    Services m_services;
    QWidget *m_body = nullptr;
    InkLabel *m_summary = nullptr;
    ActionButton *m_check = nullptr;
    ActionButton *m_import = nullptr;
    ActionButton *m_updateAll = nullptr;
    QStackedWidget *m_content = nullptr;
    QListView *m_list = nullptr;
    SkillListModel *m_rows = nullptr;
    SkillRowDelegate *m_delegate = nullptr;
    EmptySlot *m_empty = nullptr;
    QWidget *m_footer = nullptr;
    InkLabel *m_footerText = nullptr;
    QTimer *m_spin = nullptr;
    QPointer<Confirmation> m_confirmation;
    QPointer<SkillImportSheet> m_importSheet;
};
