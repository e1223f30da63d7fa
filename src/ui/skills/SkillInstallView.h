#pragma once

#include <QDialog>
#include <QHash>

#include <memory>

class ActionButton;
class InkLabel;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class SkillInstallModel;
class TintedLabel;

// The sheet that installs the skills of one GitHub repository: what the repository holds
// and what each skill may do, the tools to install for, the run's progress and outcome.
// It loads its model when first shown. It accepts only when a run finished and every chosen
// tool got every chosen skill; any other ending rejects. While a run goes on, neither
// Escape nor the window's close button ends it.
class SkillInstallView : public QDialog
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;
    static constexpr int skillsHeight = 220;
    static constexpr int toolColumnWidth = 150;

    explicit SkillInstallView(std::shared_ptr<SkillInstallModel> model, QWidget *parent = nullptr);
    ~SkillInstallView() override;

    SkillInstallModel &model() const { return *m_model; }
    // The parts tests and pictures look at.
    ActionButton *installButton() const { return m_install; }
    ActionButton *closeButton() const { return m_close; }
    ActionButton *doneButton() const { return m_done; }
    QCheckBox *skillToggle(const QString &name) const { return m_skillToggles.value(name); }
    QCheckBox *toolToggle(const QString &id) const { return m_toolToggles.value(id); }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *titleRow();
    QWidget *skillsArea();
    QWidget *toolsArea();
    QWidget *progressArea();
    QWidget *bottomRow();
    void showDetail();
    void showSkills();
    void showTools();
    void showChoice();
    void showState();
    void finish();
    void fitHeight();
    void fitSkillList();

    std::shared_ptr<SkillInstallModel> m_model;
    bool m_loadStarted = false;

    QWidget *m_stars = nullptr;
    InkLabel *m_starCount = nullptr;
    InkLabel *m_description = nullptr;
    InkLabel *m_loadError = nullptr;
    QGroupBox *m_skillsGroup = nullptr;
    QVBoxLayout *m_skillsColumn = nullptr;
    QScrollArea *m_skillsScroll = nullptr;
    QWidget *m_loading = nullptr;
    QHash<QString, QCheckBox *> m_skillToggles;
    QGroupBox *m_toolsGroup = nullptr;
    QGridLayout *m_toolsGrid = nullptr;
    InkLabel *m_noTools = nullptr;
    QHash<QString, QCheckBox *> m_toolToggles;
    QWidget *m_progress = nullptr;
    QProgressBar *m_bar = nullptr;
    TintedLabel *m_progressText = nullptr;
    QWidget *m_doneRow = nullptr;
    InkLabel *m_doneText = nullptr;
    QWidget *m_failedRow = nullptr;
    InkLabel *m_failedText = nullptr;
    ActionButton *m_close = nullptr;
    ActionButton *m_install = nullptr;
    ActionButton *m_done = nullptr;
};
