/*
 * Runs the background update check. start() hooks the install sheet's closing and begins a loop
 * that sleeps on the environment clock, checks, and sleeps again. The loop stops once the
 * InstallRequests object is gone or the clock cancels a sleep. Each check lists the lock file's
 * skills, sends them to the server and writes the answer into InstallRequests. Both the loop and
 * the hook go through checkOnce, which emits checked() afterwards.
 */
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
    // Set only once a server exists, so without one started() stays false.
    m_started = true;
    // Guarded pointers let the hook and the loop notice that the request list or the checker has
    // been destroyed, instead of using a dangling pointer.
    const QPointer<InstallRequests> installs(&model.installs());
    const QPointer<SkillUpdateChecker> self(this);
    model.onInstallSheetClosed = [self, installs, api = *api] {
        if (self && installs)
            self->checkOnce(installs, api);
    };
    loop(installs, *api);
}

Task<void> SkillUpdateChecker::check(QPointer<InstallRequests> installs, APIClient api)
{
    if (!installs)
        co_return;
    const SkillInstaller installer(HomeLocator::realHome(), AgentTable::bundled());
    const QList<LockedSkill> locked = installer.lockedSkills();
    if (locked.isEmpty()) {
        installs->setSkillUpdates({});
        co_return;
    }
    QList<SkillUpdateQuery> queries;
    for (const LockedSkill &skill : locked)
        queries.append({skill.name, skill.source, skill.skillPath, skill.folderHash});
    try {
        QFuture<QList<SkillUpdate>> asking = api.skillUpdates(queries);
        const QList<SkillUpdate> updates = co_await asking;
        // Checked again because the request list may have been destroyed while the request was
        // out.
        if (installs)
            installs->setSkillUpdates(updates);
    } catch (...) {
        // A failed check keeps the last answer, says nothing and is not retried: the next
        // check comes at its time.
    }
}

Task<void> SkillUpdateChecker::checkOnce(QPointer<InstallRequests> installs, APIClient api)
{
    const Task<void> checking = check(installs, api);
    co_await checking;
    emit checked();
}

Task<void> SkillUpdateChecker::loop(QPointer<InstallRequests> installs, APIClient api)
{
    try {
        co_await m_environment.clock->sleep(firstDelay);
    } catch (const FutureCanceled &) {
        co_return; // the clock went away
    }
    // The loop ends once the request list is destroyed; a check made in that state returns at
    // once.
    while (installs) {
        const Task<void> checking = checkOnce(installs, api);
        co_await checking;
        try {
            co_await m_environment.clock->sleep(interval);
        } catch (const FutureCanceled &) {
            co_return;
        }
    }
}

#include "moc_SkillUpdateChecker.cpp"
