/*
 * Installs a skill from an unpacked repository into the home's canonical skills folder and links
 * it into each agent tool's folder. installFrom first checks the name, resolves the skill folder
 * below the repository root and checks that it is a plain tree. Under the lock-file guard it then
 * copies the skill into a hidden staging folder, clears the final name, renames the copy into
 * place, makes the tool links and records the source. extract and installTarball own the temporary
 * work folder and remove it after success or failure.
 */
#include "skills/SkillInstaller.h"

#include "base/Log.h"
#include "skills/FileCalls.h"
#include "skills/LockFileGuard.h"
#include "skills/PlainTree.h"
#include "skills/SkillInstallError.h"
#include "skills/SkillLockFile.h"
#include "skills/TarballUnpacker.h"

#include <QDir>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <unistd.h>

namespace {

// The longest name that validate() accepts, counted in UTF-16 units.
constexpr qsizetype maxNameLength = 64;

// Lowercase ASCII letters and digits may appear anywhere, but '.', '_' and '-' only after the
// first character. So "my-skill" passes, while "-x" and "Skill" fail.
bool isNameCharacter(QChar character, bool first)
{
    const char16_t code = character.unicode();
    const bool letterOrDigit = (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9');
    return letterOrDigit || (!first && (code == u'.' || code == u'_' || code == u'-'));
}

// Every piece from the repository root down to the skill must be a real folder: a link
// among them would lead the copy anywhere.
QString skillFolder(const QString &root, const QString &path)
{
    // Splitting drops empty pieces, so a leading '/' is caught on the raw path instead. "." and
    // ".." are refused before anything on disk is looked at.
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.contains(QStringLiteral(".")) || pieces.contains(QStringLiteral("..")) ||
        path.startsWith(u'/'))
        throw SkillInstallError::unsafeContent(path);

    QString folder = root;
    // Starting at -1 checks the root itself, then each deeper folder: for "a/b" that is the root,
    // root/a and root/a/b. An absent entry or a regular file means there is no skill folder. Any
    // other kind of entry that is not a folder is unsafe.
    for (qsizetype at = -1; at < pieces.size(); ++at) {
        if (at >= 0)
            folder += u'/' + pieces[at];
        const auto status = FileCalls::entry(folder);
        if (!status || S_ISREG(status->st_mode))
            throw SkillInstallError::missingSkillFolder(path);
        if (!S_ISDIR(status->st_mode))
            throw SkillInstallError::unsafeContent(path);
    }
    const auto realRoot = FileCalls::realPath(root);
    const auto realSkill = FileCalls::realPath(folder);
    // The resolved skill must be the resolved root or lie below it. The added '/' keeps a sibling
    // such as "repo2" from passing as inside "repo".
    if (!realRoot || !realSkill ||
        (*realSkill != *realRoot && !realSkill->startsWith(*realRoot + u'/')))
        throw SkillInstallError::unsafeContent(path);

    struct stat status
    {};
    // This only asks whether SKILL.md can be reached. What kind of entry it is, is left to the
    // plain-tree check that installFrom runs next.
    if (::stat(FileCalls::encoded(folder + QStringLiteral("/SKILL.md")).constData(), &status) != 0)
        throw SkillInstallError::missingSkillFolder(path);
    return folder;
}

// The one entry the archive left in the work folder, which must be a real folder whose name
// reads as text: a path made from any other name would lead somewhere else.
QString topFolder(const QString &work)
{
    const QByteArrayList names = FileCalls::names(work);
    const QByteArray prefix = FileCalls::encoded(work) + '/';
    // The first entry that lstat shows as a folder is taken. An entry that is gone before lstat
    // counts as no folder; any other lstat failure is thrown.
    const auto folder = std::find_if(names.begin(), names.end(), [&](const QByteArray &name) {
        struct stat status
        {};
        if (::lstat((prefix + name).constData(), &status) == 0)
            return S_ISDIR(status.st_mode);
        if (errno != ENOENT)
            FileCalls::fail(QStringLiteral("lstat"), QFile::decodeName(prefix + name));
        return false;
    });
    // If there is no folder among the entries, the archive reads as empty even when files are
    // present. A second entry of any kind refuses it.
    if (folder == names.end())
        throw SkillInstallError::extractFailed(QStringLiteral("empty archive"));
    if (names.size() > 1)
        throw SkillInstallError::extractFailed(QStringLiteral("more than one top folder"));
    const QString top = QFile::decodeName(*folder);
    // A name whose bytes do not decode and re-encode to themselves would give a path that names a
    // different entry.
    if (FileCalls::encoded(top) != *folder)
        throw SkillInstallError::extractFailed(QStringLiteral("top folder name is not UTF-8"));
    return work + u'/' + top;
}

QString newWorkFolder()
{
    const QString work = QDir::tempPath() + QStringLiteral("/clip-skill-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // mkdir fails on an existing path, so a work folder that is returned is always new. Mode 0700
    // keeps it to its owner.
    if (::mkdir(FileCalls::encoded(work).constData(), 0700) != 0)
        FileCalls::fail(QStringLiteral("create work folder"), work);
    return work;
}

// Qt's moveToTrash falls back to the working directory when it finds no trash at all, so the
// home trash is made first, as a desktop session would have it.
void ensureHomeTrash()
{
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    FileCalls::makeFolders(dataFolder);
    const QString trash = dataFolder + QStringLiteral("/Trash");
    // An existing Trash is accepted, but it must then be a folder; otherwise the call fails with
    // ENOTDIR.
    if (::mkdir(FileCalls::encoded(trash).constData(), 0700) != 0 && errno != EEXIST)
        FileCalls::fail(QStringLiteral("create the trash"), trash);
    const auto status = FileCalls::entry(trash);
    if (!status || !S_ISDIR(status->st_mode))
        FileCalls::fail(QStringLiteral("use the trash"), trash, ENOTDIR);
}

void removeStaging(const QString &staging)
{
    // A failed removal is only logged, so inside placeCopy's catch it cannot replace the exception
    // being rethrown.
    try {
        PlainTree::remove(staging);
    } catch (const std::exception &error) {
        qCWarning(Log::skills, "staging folder not removed: %s", error.what());
    }
}

bool sameRepository(const QJsonValue &entry, const SkillSource &source)
{
    const QJsonObject fields = entry.toObject();
    const QJsonValue type = fields.value(QStringLiteral("sourceType"));
    // An entry without a string sourceType counts as github. A stored source of "Owner/Repo"
    // matches owner "owner" and repo "repo", since case is ignored. An entry that is not an object
    // never matches.
    const QString kind = type.isString() ? type.toString() : QStringLiteral("github");
    const QString origin = fields.value(QStringLiteral("source")).toString();
    return entry.isObject() && kind == QStringLiteral("github") &&
           origin.compare(source.owner + u'/' + source.repo, Qt::CaseInsensitive) == 0;
}

} // namespace

SkillInstaller::SkillInstaller(const QString &home, const AgentTable &table)
    : m_home(home)
    , m_table(table)
{}

QString SkillInstaller::canonicalFolder() const
{
    return m_home + u'/' + m_table.canonical;
}

QString SkillInstaller::lockPath() const
{
    return m_home + u'/' + m_table.lock;
}

void SkillInstaller::validate(const QString &name)
{
    // '.' is allowed but ".." anywhere is not: "a.b" passes and "a..b" fails.
    bool acceptable =
        !name.isEmpty() && name.size() <= maxNameLength && !name.contains(QStringLiteral(".."));
    for (qsizetype at = 0; acceptable && at < name.size(); ++at)
        acceptable = isNameCharacter(name[at], at == 0);
    if (!acceptable)
        throw SkillInstallError::invalidName(name);
}

SkillInstaller::Extracted SkillInstaller::extract(const QString &archive,
                                                  const ExtractLimits &limits)
{
    // The budget is shared, so every skill installed from this archive spends from one allowance.
    // On any failure the half-filled work folder is removed before the error goes on.
    Extracted extracted{.work = newWorkFolder(), .budget = std::make_shared<CopyBudget>(limits)};
    try {
        TarballUnpacker::unpack(archive, extracted.work, limits);
        extracted.top = topFolder(extracted.work);
    } catch (...) {
        extracted.remove();
        throw;
    }
    return extracted;
}

void SkillInstaller::assertPlainTree(const QString &folder)
{
    PlainTree::check(folder);
}

InstallReport SkillInstaller::install(const SkillSource &source, const Extracted &archive,
                                      const QList<AgentTool> &tools, const QDateTime &now) const
{
    return installFrom(source, archive.top, tools, now, *archive.budget);
}

InstallReport SkillInstaller::install(const SkillSource &source, const QString &root,
                                      const QList<AgentTool> &tools, const QDateTime &now,
                                      const ExtractLimits &limits) const
{
    // Each call gets a fresh budget, so this copy counts only against the limits and not against
    // any archive's allowance.
    CopyBudget budget(limits);
    return installFrom(source, root, tools, now, budget);
}

InstallReport SkillInstaller::installFrom(const SkillSource &source, const QString &root,
                                          const QList<AgentTool> &tools, const QDateTime &now,
                                          CopyBudget &budget) const
{
    // The name, folder and tree are checked before the guard is taken, so refused content never
    // reaches the canonical folder. The guard covers the copy, the links and the lock entry, and
    // is released on return or on a throw.
    validate(source.name);
    const QString skill = skillFolder(root, source.path);
    assertPlainTree(skill);

    const LockFileGuard guard(lockPath());
    FileCalls::makeFolders(canonicalFolder());
    placeCopy(skill, source, budget);
    InstallReport report{.canonicalPath = canonicalFolder() + u'/' + source.name};
    for (const AgentTool &tool : tools)
        link(tool, source.name, report);
    recordInLock(source, now);
    return report;
}

InstallReport SkillInstaller::installTarball(const SkillSource &source, const QString &archive,
                                             const QList<AgentTool> &tools, const QDateTime &now,
                                             const ExtractLimits &limits) const
{
    // extract() cleans up after its own failures, so only failures of the install need the catch
    // below.
    const Extracted extracted = extract(archive, limits);
    try {
        const InstallReport report = install(source, extracted, tools, now);
        extracted.remove();
        return report;
    } catch (...) {
        extracted.remove();
        throw;
    }
}

// The new copy is complete beside the old one before the old one goes; a copy cut short
// goes at once.
void SkillInstaller::placeCopy(const QString &skill, const SkillSource &source,
                               CopyBudget &budget) const
{
    const QString final = canonicalFolder() + u'/' + source.name;
    // The staging folder sits in the same parent as the final one, so the closing rename stays
    // within one folder. A leftover from an earlier run is cleared first.
    const QString staging =
        canonicalFolder() + QStringLiteral("/.") + source.name + QStringLiteral(".clip-staging");
    removeStaging(staging);
    try {
        PlainTree::copy(skill, staging, budget);
    } catch (...) {
        removeStaging(staging);
        throw;
    }
    // Only a complete copy reaches this point. The final name is cleared so that the rename lands
    // on a free path.
    clearFinal(final, source);
    if (::rename(FileCalls::encoded(staging).constData(), FileCalls::encoded(final).constData()) !=
        0)
        FileCalls::fail(QStringLiteral("rename"), final);
}

// A link is only unlinked: what it points to (a project, say) is not ours. A real folder is
// deleted only when this repository installed it; anything else was made by hand or by
// another installer and goes to the trash, or the installation stops.
void SkillInstaller::clearFinal(const QString &final, const SkillSource &source) const
{
    const auto status = FileCalls::entry(final);
    if (!status)
        return;
    if (S_ISLNK(status->st_mode)) {
        if (::unlink(FileCalls::encoded(final).constData()) != 0)
            FileCalls::fail(QStringLiteral("remove link"), final);
        return;
    }
    const QJsonValue entry =
        readLock().value(QStringLiteral("skills")).toObject().value(source.name);
    // Only a real folder whose lock entry names this same repository is deleted outright. A file,
    // or a folder from another source or with no entry, goes to the trash instead.
    if (S_ISDIR(status->st_mode) && sameRepository(entry, source)) {
        PlainTree::remove(final);
        return;
    }
    ensureHomeTrash();
    QFile existing(final);
    if (!existing.moveToTrash())
        FileCalls::fail(QStringLiteral("move to the trash: ") + existing.errorString(), final, EIO);
    qCInfo(Log::skills, "%s was not installed from %s/%s; it was moved to the trash",
           qPrintable(final), qPrintable(source.owner), qPrintable(source.repo));
}

void SkillInstaller::link(const AgentTool &tool, const QString &name, InstallReport &report) const
{
    // A tool that needs no link reads the canonical folder itself and is only recorded as direct.
    if (!m_table.needsSymlink(tool)) {
        report.direct.append(tool.id);
        return;
    }
    const QString folder = m_home + u'/' + tool.skillsDir;
    FileCalls::makeFolders(folder);
    const QString path = folder + u'/' + name;
    if (const auto status = FileCalls::entry(path)) {
        // An existing link is replaced. Anything else at that name is left alone, and the tool is
        // reported as skipped.
        if (!S_ISLNK(status->st_mode)) {
            report.skippedExisting.append(tool.id);
            return;
        }
        if (::unlink(FileCalls::encoded(path).constData()) != 0)
            FileCalls::fail(QStringLiteral("remove link"), path);
    }
    const QString target = m_table.linkTarget(tool, name, m_home);
    if (::symlink(FileCalls::encoded(target).constData(), FileCalls::encoded(path).constData()) !=
        0)
        FileCalls::fail(QStringLiteral("create link"), path);
    report.linked.append(tool.id);
}
