/*
 * Backs the skills window. reload() lists the installed skills and pending import items on the
 * thread pool and applies only the newest listing. update() groups the chosen skills by source
 * repository and handles one group after another: it looks the repository up on the server,
 * downloads and extracts its archive once, reinstalls each skill into its tools and discards the
 * temporary files. It then reloads, runs a check and reports a tally in message(). m_working is
 * shared by concurrent update runs so that two runs never reinstall the same skill at once. The
 * update list lives in InstallRequests, whose change signal is forwarded.
 */
#include "ui/skills/model/SkillsManagerModel.h"

#include "base/Log.h"
#include "library/InstallRequests.h"
#include "skills/HomeLocator.h"
#include "skills/PlainOrder.h"
#include "skills/SkillDownloader.h"
#include "skills/SkillInstaller.h"
#include "store/LibraryStore.h"
#include "ui/skills/model/EngineJob.h"
#include "ui/skills/model/KeepAlive.h"
#include "ui/skills/model/ManagerText.h"
#include "ui/skills/model/SkillImporter.h"
#include "ui/skills/model/SkillSettings.h"
#include "ui/skills/model/SkillUpdateChecker.h"

#include <algorithm>

namespace {

// The result of one background listing, carried back to the main thread.
struct Listing
{
    QList<InstalledSkill> skills;
    QList<SkillImport::Item> importable;
};

SkillInstaller realInstaller()
{
    return SkillInstaller(HomeLocator::realHome(), AgentTable::bundled());
}

QStringList namesOf(const QList<InstalledSkill> &skills)
{
    QStringList names;
    for (const InstalledSkill &skill : skills)
        names.append(skill.name);
    return names;
}

// The listing's entry for an installed skill: by name, else by its folder, which finds a
// skill renamed in its repository.
std::optional<SkillRepoDetail::Skills::Entry> entryFor(const SkillRepoDetail::Skills &listing,
                                                       const InstalledSkill &skill)
{
    // Name matches are tried over the whole listing first, so a name match wins over another entry
    // that has the skill's path. Example: installed "foo" at skills/foo, listed only as "bar" at
    // skills/foo, resolves to "bar"'s entry.
    for (const auto &entry : listing.skills) {
        if (entry.name == skill.name)
            return entry;
    }
    for (const auto &entry : listing.skills) {
        if (entry.path == skill.path)
            return entry;
    }
    return std::nullopt;
}

// The installed skills and the import items not yet in the library, listed on the pool.
QFuture<EngineJob::Outcome<Listing>> listInBackground(LibraryStore &store)
{
    // The store is captured by pointer and read on a pool thread, so it must stay alive until the
    // job finishes.
    return EngineJob::compute<Listing>([store = &store] {
        QList<InstalledSkill> skills = realInstaller().inventory();
        QList<SkillImport::Item> importable = SkillImporter::pending(*store, skills);
        return Listing{std::move(skills), std::move(importable)};
    });
}

// The skills with a known source, each once, grouped by repository in order of first
// appearance.
QList<QList<InstalledSkill>> byRepository(const QList<InstalledSkill> &skills)
{
    QStringList order;
    QHash<QString, QList<InstalledSkill>> groups;
    QSet<QString> seen;
    for (const InstalledSkill &skill : skills) {
        const std::optional<QString> source = skill.source();
        // Skills without a source are dropped here, so update() neither reinstalls nor counts
        // them; a repeated name keeps its first occurrence. Example: a(R1), b(R2), c(R1), a(R1)
        // gives [[a, c], [b]].
        if (!source || seen.contains(skill.name))
            continue;
        seen.insert(skill.name);
        if (!groups.contains(*source))
            order.append(*source);
        groups[*source].append(skill);
    }
    QList<QList<InstalledSkill>> grouped;
    for (const QString &source : std::as_const(order))
        grouped.append(groups.value(source));
    return grouped;
}

} // namespace

SkillsManagerModel::SkillsManagerModel(SkillParts library, SkillEnvironment environment,
                                       QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_environment(std::move(environment))
    , m_api(m_environment.api())
{
    connect(&m_library.installs, &InstallRequests::skillUpdatesChanged, this,
            &SkillsManagerModel::updatesChanged);
}

SkillsManagerModel::~SkillsManagerModel() = default;

void SkillsManagerModel::setImporting(bool importing)
{
    if (m_importing == importing)
        return;
    m_importing = importing;
    emit importingChanged();
}

std::optional<QDateTime> SkillsManagerModel::lastChecked() const
{
    if (!m_environment.settings)
        return std::nullopt;
    return SkillSettings::lastChecked(*m_environment.settings);
}

bool SkillsManagerModel::hasUpdate(const InstalledSkill &skill) const
{
    // Matching is by name only, so any installed skill that shares a reported name counts as
    // updatable.
    const QList<SkillUpdate> &updates = m_library.installs.skillUpdates();
    return std::any_of(updates.begin(), updates.end(),
                       [&](const SkillUpdate &update) { return update.name == skill.name; });
}

QList<InstalledSkill> SkillsManagerModel::updatable() const
{
    QList<InstalledSkill> skills;
    for (const InstalledSkill &skill : m_skills) {
        if (hasUpdate(skill))
            skills.append(skill);
    }
    return skills;
}

QList<InstalledSkill> SkillsManagerModel::sorted() const
{
    QSet<QString> updated;
    for (const SkillUpdate &update : m_library.installs.skillUpdates())
        updated.insert(update.name);
    QList<InstalledSkill> skills = m_skills;
    // stable_sort keeps the order of skills() for names that tie under PlainOrder. Example:
    // updates {b} and skills [c, a, b] give [b, a, c].
    std::stable_sort(skills.begin(), skills.end(),
                     [&](const InstalledSkill &a, const InstalledSkill &b) {
                         const bool left = updated.contains(a.name);
                         const bool right = updated.contains(b.name);
                         if (left != right)
                             return left;
                         return PlainOrder::less(a.name, b.name);
                     });
    return skills;
}

QString SkillsManagerModel::folderOf(const InstalledSkill &skill) const
{
    return realInstaller().canonicalFolder() + u'/' + skill.name;
}

void SkillsManagerModel::reveal(const InstalledSkill &skill) const
{
    if (m_environment.reveal)
        m_environment.reveal(folderOf(skill));
}

Task<void> SkillsManagerModel::reload()
{
    // Numbered when a reload starts, not when it finishes. Example: reloads 1 and 2 start, 2
    // finishes first and sets m_reloadApplied to 2, then 1 finishes and is dropped because 1 <= 2.
    const quint64 number = ++m_reloadsStarted;
    QFuture<EngineJob::Outcome<Listing>> listing = listInBackground(m_library.store);
    const EngineJob::Outcome<Listing> listed = co_await listing;
    // A failed listing leaves the previous skills, import items and loaded flag as they were, and
    // it does not advance m_reloadApplied.
    if (!listed.value) {
        qCWarning(Log::skills, "skills not listed: %s", qUtf8Printable(listed.error));
        co_return;
    }
    // A listing that started before the one on screen is older than it.
    if (number <= m_reloadApplied)
        co_return;
    m_reloadApplied = number;
    setSkills(listed.value->skills);
    setImportable(listed.value->importable);
    setLoaded(true);
}

Task<void> SkillsManagerModel::checkNow()
{
    // Without a server, checking never turns on and no time is stored.
    if (!m_api)
        co_return;
    setChecking(true);
    const Task<void> check = SkillUpdateChecker::check(&m_library.installs, *m_api);
    co_await check;
    // The time is stored after any finished check, including one whose request failed, since
    // check() keeps request failures to itself.
    if (m_environment.settings) {
        SkillSettings::setLastChecked(*m_environment.settings, m_environment.clock->now());
        emit lastCheckedChanged();
    }
    setChecking(false);
}

Task<void> SkillsManagerModel::update(QList<InstalledSkill> skills)
{
    // Taken before the run starts. A model not held by a shared_ptr gets no keep-alive, and its
    // run is returned bare.
    std::shared_ptr<SkillsManagerModel> self = weak_from_this().lock();
    Task<void> updating = updateAll(std::move(skills));
    if (!self)
        return updating;
    return keepAlive(std::move(self), std::move(updating));
}

Task<void> SkillsManagerModel::updateAll(QList<InstalledSkill> skills)
{
    if (!m_api)
        co_return;
    // Cleared first so an earlier outcome is not shown while this run works. With no server the
    // function returns above, and the old message stays.
    setMessage(std::nullopt);
    const QList<QList<InstalledSkill>> groups = byRepository(skills);
    Tally tally;
    for (const QList<InstalledSkill> &group : groups) {
        const Task<Tally> updating = updateGroup(group);
        const Tally outcome = co_await updating;
        tally.updated += outcome.updated;
        tally.failed += outcome.failed;
    }
    // Reloaded before the check so the list shows the new versions; the check then replaces the
    // update list with the server's fresh answer.
    const Task<void> reloading = reload();
    co_await reloading;
    const Task<void> checking = checkNow();
    co_await checking;
    setMessage(ManagerText::updateMessage(tally.updated, tally.failed));
}

Task<SkillsManagerModel::Tally> SkillsManagerModel::updateGroup(QList<InstalledSkill> skills)
{
    // A skill already being updated by another run is that run's to report.
    QList<InstalledSkill> mine;
    for (const InstalledSkill &skill : std::as_const(skills)) {
        if (!m_working.contains(skill.name))
            mine.append(skill);
    }
    if (mine.isEmpty())
        co_return Tally{};
    const QStringList names = namesOf(mine);
    setWorking(m_working + QSet<QString>(names.begin(), names.end()));
    Tally tally;
    try {
        const Task<Tally> reinstalling = reinstall(mine);
        tally = co_await reinstalling;
    } catch (...) {
        qCWarning(Log::skills, "update of %s stopped: %s", qUtf8Printable(*mine.first().source()),
                  qUtf8Printable(EngineJob::describe(std::current_exception())));
        // A thrown failure counts every name of the group as failed, even ones reinstall had
        // already finished.
        tally = Tally{QStringList(), names};
    }
    // Starts from the current set, not one read before the await, so names that other runs added
    // meanwhile are kept and only this group's names are released.
    QSet<QString> working = m_working;
    for (const QString &name : names)
        working.remove(name);
    setWorking(working);
    co_return tally;
}

Task<SkillsManagerModel::Tally> SkillsManagerModel::reinstall(QList<InstalledSkill> skills)
{
    const QStringList names = namesOf(skills);
    const Tally allFailed{QStringList(), names};
    std::optional<SkillRepoDetail::Skills> listing;
    QString archive;
    try {
        // Every skill in the group shares one repository, so the first skill's owner and repo
        // stand for all of them.
        QFuture<SkillRepoDetail> lookup =
            m_api->skillRepo(*skills.first().owner, *skills.first().repo);
        const SkillRepoDetail detail = co_await lookup;
        listing = detail.skills;
        // The repository's skills listing can be absent; then nothing is downloaded and the whole
        // group fails below.
        if (listing) {
            SkillDownloader downloader(m_environment.archiveBase);
            QFuture<QString> download =
                downloader.tarball(listing->owner, listing->repo, listing->ref);
            archive = co_await download;
        }
    } catch (...) {
        // A failed lookup or download fails the whole group and is not logged here.
        co_return allFailed;
    }
    if (!listing)
        co_return allFailed;
    QFuture<EngineJob::Outcome<SkillInstaller::Extracted>> unpacking = EngineJob::extract(archive);
    const EngineJob::Outcome<SkillInstaller::Extracted> unpacked = co_await unpacking;
    if (!unpacked.value) {
        QFuture<std::optional<QString>> cleaning = EngineJob::discard(std::nullopt, archive);
        co_await cleaning;
        co_return allFailed;
    }
    const AgentTable table = AgentTable::bundled();
    Tally tally;
    for (qsizetype at = 0; at < skills.size(); ++at) {
        const InstalledSkill skill = skills[at];
        // The source uses the listing's path but the installed name, so a skill renamed upstream
        // is installed under its old name, into the same tools as before.
        const std::optional<SkillRepoDetail::Skills::Entry> entry = entryFor(*listing, skill);
        if (!entry) {
            tally.failed.append(skill.name);
            continue;
        }
        const SkillSource source{.owner = listing->owner,
                                 .repo = listing->repo,
                                 .ref = listing->ref,
                                 .path = entry->path,
                                 .name = skill.name,
                                 .treeSha = entry->treeSha};
        QFuture<EngineJob::Outcome<InstallReport>> installing = EngineJob::install(
            source, *unpacked.value, skill.tools, table, m_environment.clock->now());
        const EngineJob::Outcome<InstallReport> installed = co_await installing;
        if (!installed.value) {
            // The failing skill and the rest of its repository were not updated.
            tally.failed += names.mid(at);
            break;
        }
        tally.updated.append(skill.name);
    }
    // Reached after every install outcome, so the extracted tree and the archive are removed
    // whether the group succeeded or stopped.
    QFuture<std::optional<QString>> cleaning = EngineJob::discard(*unpacked.value, archive);
    co_await cleaning;
    co_return tally;
}

Task<void> SkillsManagerModel::uninstall(InstalledSkill skill)
{
    setMessage(std::nullopt);
    QFuture<std::optional<QString>> removing =
        EngineJob::uninstall(skill.name, m_environment.clock->now());
    const std::optional<QString> error = co_await removing;
    if (error) {
        setMessage(ManagerText::removeFailed(skill.name, *error));
    } else {
        // On success the skill's entry leaves the library's update list at once, so the skill is
        // no longer counted as updatable before the next check.
        QList<SkillUpdate> updates = m_library.installs.skillUpdates();
        updates.removeIf([&](const SkillUpdate &update) { return update.name == skill.name; });
        m_library.installs.setSkillUpdates(updates);
        setMessage(ManagerText::removed(skill.name));
    }
    // Reloads after success and failure alike so the list matches the disk either way.
    const Task<void> reloading = reload();
    co_await reloading;
}

void SkillsManagerModel::setLoaded(bool loaded)
{
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    emit loadedChanged();
}

void SkillsManagerModel::setSkills(const QList<InstalledSkill> &skills)
{
    if (m_skills == skills)
        return;
    m_skills = skills;
    emit skillsChanged();
}

void SkillsManagerModel::setWorking(const QSet<QString> &working)
{
    if (m_working == working)
        return;
    m_working = working;
    emit workingChanged();
}

void SkillsManagerModel::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    emit checkingChanged();
}

void SkillsManagerModel::setMessage(const std::optional<QString> &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

void SkillsManagerModel::setImportable(const QList<SkillImport::Item> &items)
{
    if (m_importable == items)
        return;
    m_importable = items;
    emit importableChanged();
}

#include "moc_SkillsManagerModel.cpp"
