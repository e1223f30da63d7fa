/*
 * Hosts a SkillsManagerView that exists only while the window is open. showEvent builds the view
 * the first time after each close, reusing a model that something else still owns through the weak
 * pointer, or making a new one. closeEvent deletes the view once the close is accepted, which
 * drops the window's last strong hold on the model.
 */
#include "ui/skills/SkillsWindow.h"

#include "ui/skills/model/SkillsManagerModel.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

SkillsWindow::SkillsWindow(SkillParts library, std::function<SkillEnvironment()> environment,
                           SkillsManagerView::Services services, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_environment(std::move(environment))
    , m_services(std::move(services))
{
    setWindowTitle(tr("Skills"));
    setMinimumSize(minimumArea);
    resize(initialSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void SkillsWindow::showEvent(QShowEvent *event)
{
    if (!m_view) {
        // An update that outlived the last opening keeps its model: this opening shows it
        // running and reports its end.
        std::shared_ptr<SkillsManagerModel> model = m_model.lock();
        if (!model)
            model = std::make_shared<SkillsManagerModel>(m_library, m_environment());
        // Only a weak reference is kept, so the view's shared pointer is the window's sole
        // ownership and closing can free the model.
        m_model = model;
        m_view = new SkillsManagerView(std::move(model), m_services, this);
        layout()->addWidget(m_view);
    }
    QWidget::showEvent(event);
}

void SkillsWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Deleting the view releases its model reference; m_view is a QPointer, so it reads null
    // afterwards and the next show builds a fresh view.
    if (event->isAccepted() && m_view)
        delete m_view;
}

#include "moc_SkillsWindow.cpp"
