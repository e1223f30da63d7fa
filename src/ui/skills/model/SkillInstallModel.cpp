/*
 * Drives the install sheet: load() finds the AI tools in the home folder, restores the saved tool
 * choice and fetches the repository's skills listing. install() runs a coroutine that downloads
 * the archive, unpacks it through EngineJob and installs each chosen skill for each chosen tool,
 * publishing a Phase after each step. Every state field changes through a setter that emits only
 * on a real change. Download progress comes back through a guarded queued call, and every exit
 * after the download removes the temporary files before busy is cleared.
 */
#include "ui/skills/model/SkillInstallModel.h"

#include "base/Log.h"
#include "skills/HomeLocator.h"
#include "skills/SkillDownloader.h"
#include "skills/SkillInstaller.h"
#include "ui/skills/model/EngineJob.h"
#include "ui/skills/model/InstallText.h"
#include "ui/skills/model/KeepAlive.h"
#include "ui/skills/model/SkillSettings.h"

#include <QPointer>

namespace {

// Progress reaches the model through its event loop, and only while it lives.
SkillDownloader::Progress progressTo(SkillInstallModel *model)
{
    // The guard is checked where the downloader reports and again when the queued call runs, as
    // the model may be destroyed while the call waits.
    return
        [guard = QPointer<SkillInstallModel>(model)](qint64 received, std::optional<qint64> total) {
            if (!guard)
                return;
            // Queued with the model as context, so downloadProgressed runs on the model's thread
            // whichever thread reported.
            QMetaObject::invokeMethod(
                guard,
                [guard, received, total] {
                    if (guard)
                        guard->downloadProgressed(received, total);
                },
                Qt::QueuedConnection);
        };
}

} // namespace

SkillInstallModel::SkillInstallModel(SkillRepoRef repo, APIClient api, SkillEnvironment environment,
                                     QObject *parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_api(std::move(api))
    , m_environment(std::move(environment))
    , m_table(AgentTable::bundled())
{}

SkillInstallModel::~SkillInstallModel() = default;

bool SkillInstallModel::completeForEveryTool() const
{
    // Done with no skipped tools; a failed run or any folder clash makes it false.
    return m_phase.kind == Phase::Case::Done && m_skipped.isEmpty();
}

bool SkillInstallModel::canInstall() const
{
    return !m_busy && !m_selectedSkills.isEmpty() && m_detail && m_detail->skills;
}

Task<void> SkillInstallModel::load()
{
    const QList<AgentTool> found = m_table.installed(HomeLocator::realHome());
    setTools(found);
    const std::optional<QStringList> stored =
        m_environment.settings ? SkillSettings::tools(*m_environment.settings) : std::nullopt;
    QSet<QString> chosen;
    for (const AgentTool &tool : found) {
        if (!stored || stored->contains(tool.id))
            chosen.insert(tool.id);
    }
    setSelectedTools(chosen);
    try {
        QFuture<SkillRepoDetail> lookup = m_api.skillRepo(m_repo.owner, m_repo.repo);
        const SkillRepoDetail detail = co_await lookup;
        QSet<QString> names;
        if (detail.skills) {
            // Every skill in the listing starts selected; a detail without a listing selects none.
            for (const SkillRepoDetail::Skills::Entry &entry : detail.skills->skills)
                names.insert(entry.name);
        }
        setDetail(detail);
        setSelectedSkills(names);
    } catch (...) {
        // Any exception from the lookup becomes the load error; the detail stays as it was.
        setLoadError(InstallText::loadFailure(EngineJob::describe(std::current_exception())));
    }
}

Task<void> SkillInstallModel::install()
{
    // Locked before the run is made; a model not owned by a shared_ptr gets its run without the
    // keep-alive.
    std::shared_ptr<SkillInstallModel> self = weak_from_this().lock();
    Task<void> running = run();
    if (!self)
        return running;
    return keepAlive(std::move(self), std::move(running));
}

Task<void> SkillInstallModel::run()
{
    if (!m_detail || !m_detail->skills)
        co_return;
    // A copy, so changes to the detail while the run waits do not alter what it installs.
    const SkillRepoDetail::Skills skills = *m_detail->skills;
    setBusy(true);
    setStatus(std::nullopt);
    setSkipped({});
    // The tool choice is saved at the start, so it is kept even if the run then fails.
    if (m_environment.settings)
        SkillSettings::setTools(*m_environment.settings, m_selectedTools.values());
    setPhase(Phase::downloading(0, std::nullopt));

    QString archive;
    try {
        SkillDownloader downloader(m_environment.archiveBase);
        QFuture<QString> download =
            downloader.tarball(skills.owner, skills.repo, skills.ref, progressTo(this));
        archive = co_await download;
    } catch (...) {
        fail(EngineJob::describe(std::current_exception()));
        co_return;
    }

    setPhase(Phase::unpacking());
    QFuture<EngineJob::Outcome<SkillInstaller::Extracted>> unpacking = EngineJob::extract(archive);
    const EngineJob::Outcome<SkillInstaller::Extracted> unpacked = co_await unpacking;
    if (!unpacked.value) {
        // Only the archive exists at this point, so no tree is given to remove.
        QFuture<std::optional<QString>> cleaning = EngineJob::discard(std::nullopt, archive);
        co_await cleaning;
        fail(unpacked.error);
        co_return;
    }
    const SkillInstaller::Extracted tree = *unpacked.value;

    // Targets keep the order of the found tools; chosen skills keep the listing's order.
    QList<AgentTool> targets;
    for (const AgentTool &tool : std::as_const(m_tools)) {
        if (m_selectedTools.contains(tool.id))
            targets.append(tool);
    }
    QList<SkillRepoDetail::Skills::Entry> chosen;
    for (const SkillRepoDetail::Skills::Entry &entry : skills.skills) {
        if (m_selectedSkills.contains(entry.name))
            chosen.append(entry);
    }
    QStringList skipped;
    for (int at = 0; at < chosen.size(); ++at) {
        const SkillRepoDetail::Skills::Entry entry = chosen[at];
        // at is zero-based, so the second of three skills shows as installing 2 of 3.
        setPhase(Phase::installing(at + 1, int(chosen.size()), entry.name));
        const SkillSource source{.owner = skills.owner,
                                 .repo = skills.repo,
                                 .ref = skills.ref,
                                 .path = entry.path,
                                 .name = entry.name,
                                 .treeSha = entry.treeSha};
        QFuture<EngineJob::Outcome<InstallReport>> installing =
            EngineJob::install(source, tree, targets, m_table, m_environment.clock->now());
        const EngineJob::Outcome<InstallReport> installed = co_await installing;
        if (!installed.value) {
            // A failure stops the run at this skill: skills already installed stay, and the
            // skipped tools gathered so far are not published.
            QFuture<std::optional<QString>> cleaning = EngineJob::discard(tree, archive);
            co_await cleaning;
            fail(installed.error);
            co_return;
        }
        skipped += installed.value->skippedExisting;
    }
    // A tool that clashed for several skills is listed once.
    skipped.removeDuplicates();
    setSkipped(skipped);
    setPhase(Phase::done());
    // Counts every chosen skill, even for tools that skipped it; e.g. 3 skills for 2 tools reads
    // "Installed 3 skills for 2 tools." and then the skipped sentence.
    setStatus(InstallText::outcome(int(chosen.size()), int(targets.size()), skipped));
    QFuture<std::optional<QString>> cleaning = EngineJob::discard(tree, archive);
    co_await cleaning;
    // Busy clears only after the cleanup, so canInstall() stays false until the temporary files
    // are gone.
    setBusy(false);
}

void SkillInstallModel::downloadProgressed(qint64 received, std::optional<qint64> total)
{
    if (m_phase.kind == Phase::Case::Downloading)
        setPhase(Phase::downloading(received, total));
}

void SkillInstallModel::fail(const QString &error)
{
    setPhase(Phase::failed());
    setStatus(InstallText::failure(error));
    setBusy(false);
}

void SkillInstallModel::setSelectedTools(const QSet<QString> &ids)
{
    if (m_selectedTools == ids)
        return;
    m_selectedTools = ids;
    emit selectedToolsChanged();
}

void SkillInstallModel::setSelectedSkills(const QSet<QString> &names)
{
    if (m_selectedSkills == names)
        return;
    m_selectedSkills = names;
    emit selectedSkillsChanged();
}

void SkillInstallModel::setToolSelected(const QString &id, bool on)
{
    // Works on a copy so the setter's comparison still sees the old set and signals only on a real
    // change; adding an id already present changes nothing.
    QSet<QString> ids = m_selectedTools;
    if (on)
        ids.insert(id);
    else
        ids.remove(id);
    setSelectedTools(ids);
}

void SkillInstallModel::setSkillSelected(const QString &name, bool on)
{
    QSet<QString> names = m_selectedSkills;
    if (on)
        names.insert(name);
    else
        names.remove(name);
    setSelectedSkills(names);
}

void SkillInstallModel::setDetail(const std::optional<SkillRepoDetail> &detail)
{
    if (m_detail == detail)
        return;
    m_detail = detail;
    emit detailChanged();
}

void SkillInstallModel::setTools(const QList<AgentTool> &tools)
{
    if (m_tools == tools)
        return;
    m_tools = tools;
    emit toolsChanged();
}

void SkillInstallModel::setStatus(const std::optional<QString> &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void SkillInstallModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void SkillInstallModel::setLoadError(const std::optional<QString> &error)
{
    if (m_loadError == error)
        return;
    m_loadError = error;
    emit loadErrorChanged();
}

void SkillInstallModel::setPhase(const Phase &phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void SkillInstallModel::setSkipped(const QStringList &skipped)
{
    if (m_skipped == skipped)
        return;
    m_skipped = skipped;
    emit skippedChanged();
}

#include "moc_SkillInstallModel.cpp"
