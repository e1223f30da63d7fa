/*
 * Wraps installer steps as thread-pool jobs for the skills model. run() turns any exception a step
 * throws into message text, so its future reports failure as a value. describe() prefers the
 * installer's own error message and hands any other exception to the sync error text. Each lambda
 * captures its arguments by value because it runs after the caller has returned.
 */
#include "ui/skills/models/EngineJob.h"

#include "clips/Log.h"
#include "skills/HomeLocator.h"
#include "skills/SkillInstallError.h"
#include "skills/SkillInstaller.h"
#include "sync/SyncErrorText.h"

#include <QFile>

namespace EngineJob {

QString describe(const std::exception_ptr &error)
{
    try {
        // Rethrowing is how the stored exception's type is tested.
        std::rethrow_exception(error);
    } catch (const SkillInstallError &engineError) {
        return engineError.message();
    } catch (...) {
        return SyncErrorText::describe(std::current_exception());
    }
}

QFuture<std::optional<QString>> run(std::function<void()> step)
{
    return QtConcurrent::run([step = std::move(step)]() -> std::optional<QString> {
        try {
            step();
            return std::nullopt;
        } catch (...) {
            return describe(std::current_exception());
        }
    });
}

QFuture<Outcome<ExtractedArchive>> extract(const QString &archive)
{
    return compute<ExtractedArchive>([archive] { return SkillInstaller::extract(archive); });
}

QFuture<Outcome<InstallReport>> install(const SkillSource &source, const QString &top,
                                        const QList<AgentTool> &tools, const AgentTable &table,
                                        const QDateTime &now)
{
    return compute<InstallReport>([source, top, tools, table, now] {
        return SkillInstaller(HomeLocator::realHome(), table).install(source, top, tools, now);
    });
}

QFuture<std::optional<QString>> uninstall(const QString &name)
{
    return run([name] {
        const SkillInstaller installer(HomeLocator::realHome(), AgentTable::bundled());
        installer.uninstall(name, installer.table().tools);
    });
}

QFuture<std::optional<QString>> discard(const std::optional<ExtractedArchive> &tree,
                                        const QString &archive)
{
    return run([tree, archive] {
        // If removing the tree throws, the exception becomes run()'s error text and the archive is
        // then not removed.
        if (tree)
            tree->remove();
        // An empty name or an already missing file is skipped; a failed removal is only logged,
        // not reported.
        if (!archive.isEmpty() && QFile::exists(archive) && !QFile::remove(archive))
            qCWarning(Log::skills, "downloaded archive not removed: %s", qUtf8Printable(archive));
    });
}

} // namespace EngineJob
