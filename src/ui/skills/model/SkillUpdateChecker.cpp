#include "ui/skills/model/SkillUpdateChecker.h"

#include "library/InstallRequests.h"
#include "library/LibraryModel.h"
#include "skills/AgentTable.h"
#include "skills/HomeLocator.h"
#include "skills/SkillInstaller.h"

SkillUpdateChecker::SkillUpdateChecker(SkillEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{}

SkillUpdateChecker::~SkillUpdateChecker() = default;

void SkillUpdateChecker::start(LibraryModel &model)
{
    if (m_started)
        return;
    const std::optional<APIClient> api = m_environment.api();
    if (!api)
        return;
    m_started = true;
    const QPointer<LibraryModel> weakModel(&model);
    const QPointer<SkillUpdateChecker> self(this);
    model.onInstallSheetClosed = [self, weakModel, api = *api] {
        if (self && weakModel)
            self->checkOnce(weakModel, api);
    };
    loop(weakModel, *api);
}

Task<void> SkillUpdateChecker::check(QPointer<LibraryModel> model, APIClient api)
{
    if (!model)
        co_return;
    const SkillInstaller installer(HomeLocator::realHome(), AgentTable::bundled());
    const QList<LockedSkill> locked = installer.lockedSkills();
    if (locked.isEmpty()) {
        model->setSkillUpdates({});
        co_return;
    }
    QList<SkillUpdateQuery> queries;
    for (const LockedSkill &skill : locked)
        queries.append({skill.name, skill.source, skill.skillPath, skill.folderHash});
    try {
        QFuture<QList<SkillUpdate>> asking = api.skillUpdates(queries);
        const QList<SkillUpdate> updates = co_await asking;
        if (model)
            model->setSkillUpdates(updates);
    } catch (...) {
        // A failed check keeps the last answer, says nothing and is not retried: the next
        // check comes at its time.
    }
}

Task<void> SkillUpdateChecker::checkOnce(QPointer<LibraryModel> model, APIClient api)
{
    const Task<void> checking = check(model, api);
    co_await checking;
    emit checked();
}

Task<void> SkillUpdateChecker::loop(QPointer<LibraryModel> model, APIClient api)
{
    try {
        co_await m_environment.clock->sleep(firstDelay);
    } catch (const FutureCanceled &) {
        co_return; // the clock went away
    }
    while (model) {
        const Task<void> checking = checkOnce(model, api);
        co_await checking;
        try {
            co_await m_environment.clock->sleep(interval);
        } catch (const FutureCanceled &) {
            co_return;
        }
    }
}

#include "moc_SkillUpdateChecker.cpp"
