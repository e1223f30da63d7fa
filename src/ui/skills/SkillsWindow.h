#pragma once

#include "ui/skills/SkillsManagerView.h"
#include "ui/skills/model/SkillEnvironment.h"
#include "ui/skills/model/SkillParts.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// The window "skills": its content and model are made each time it shows and end when it
// closes, so every opening starts from the disk with no old message; only a model kept
// alive by an update still running is shown again.
class SkillsWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize initialSize{720, 560};
    static constexpr QSize minimumArea{560, 420};

    // The environment is made anew for each model.
    SkillsWindow(SkillParts library, std::function<SkillEnvironment()> environment,
                 SkillsManagerView::Services services, QWidget *parent = nullptr);

    // Null while the window is closed.
    SkillsManagerView *view() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    SkillParts m_library;
    std::function<SkillEnvironment()> m_environment;
    SkillsManagerView::Services m_services;
    QPointer<SkillsManagerView> m_view;
    std::weak_ptr<SkillsManagerModel> m_model;
};
