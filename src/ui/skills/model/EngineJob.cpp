/*
 * Runs the engine's extract, install, uninstall and cleanup steps on the Qt thread pool and turns
 * any failure into text for the user. run and compute catch every exception inside the pool task
 * and hand it to describe. describe rethrows the exception to choose a message by its type.
 * networkFailure and serverFailure map network codes and server statuses to sentences, and results
 * travel back in futures as optional text or an Outcome, never as exceptions.
 */
#include "ui/skills/model/EngineJob.h"

#include "api/SyncError.h"
#include "api/TransportError.h"
#include "base/Log.h"
#include "skills/HomeLocator.h"
#include "skills/SkillInstallError.h"
#include "skills/SkillInstaller.h"
#include "sync/SyncErrorText.h"

#include <QCoreApplication>
#include <QFile>

namespace EngineJob {

namespace {

// Looks the literal up under the EngineJob translation context; placeholders are filled afterwards
// with arg.
QString jobWords(const char *text)
{
    return QCoreApplication::translate("EngineJob", text);
}

} // namespace

QString networkFailure(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::HostNotFoundError:
        return jobWords("The server could not be found. Check the internet connection.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return jobWords("The server did not answer in time. Try again later.");
    case QNetworkReply::RemoteHostClosedError:
        return jobWords("The connection to the server broke off. Try again.");
    case QNetworkReply::SslHandshakeFailedError:
        return jobWords("No secure connection to the server could be made.");
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return jobWords("The server sent the download elsewhere, so it was stopped.");
    case QNetworkReply::OperationCanceledError:
        return jobWords("The download was stopped.");
    // Any code not listed falls back to the general could-not-be-reached sentence.
    default:
        return jobWords("The server could not be reached. Check the internet connection.");
    }
}

QString serverFailure(const SyncError &error)
{
    if (error.kind() == SyncError::Case::NoToken)
        return jobWords("There is no session with the server yet. Try again in a moment.");
    if (error.status() == 0)
        return jobWords("The server's answer could not be read.");
    // For status 503 the text names error 503 and suggests trying later; a status such as 404 gets
    // the refusal sentence below.
    if (error.status() >= 500)
        return jobWords("The server ran into a problem (error %1). Try again later.")
            .arg(error.status());
    return jobWords("The server refused the request (error %1).").arg(error.status());
}

QString describe(const std::exception_ptr &error)
{
    try {
        // Rethrowing is how the stored exception is examined; the handlers are tried in order, so
        // the engine's own error is matched before the network and server errors.
        std::rethrow_exception(error);
    } catch (const SkillInstallError &engineError) {
        return engineError.message();
    } catch (const TransportError &network) {
        // The user reads what went wrong; the network's own words go to the log.
        qCWarning(Log::skills, "network failure: %s", network.what());
        return networkFailure(network.code());
    } catch (const SyncError &server) {
        qCWarning(Log::skills, "server failure: %s", server.what());
        return serverFailure(server);
    } catch (...) {
        // Any other type is passed on to SyncErrorText as the exception currently being handled.
        return SyncErrorText::describe(std::current_exception());
    }
}

QFuture<std::optional<QString>> run(std::function<void()> step)
{
    // The task catches everything itself, so the future always finishes with a value and never
    // holds an exception.
    return QtConcurrent::run([step = std::move(step)]() -> std::optional<QString> {
        try {
            step();
            return std::nullopt;
        } catch (...) {
            return describe(std::current_exception());
        }
    });
}

QFuture<Outcome<SkillInstaller::Extracted>> extract(const QString &archive)
{
    return compute<SkillInstaller::Extracted>(
        [archive] { return SkillInstaller::extract(archive); });
}

QFuture<Outcome<InstallReport>> install(const SkillSource &source,
                                        const SkillInstaller::Extracted &archive,
                                        const QList<AgentTool> &tools, const AgentTable &table,
                                        const QDateTime &now)
{
    // Every argument is captured by value, so the caller's objects may be gone before the task
    // runs.
    return compute<InstallReport>([source, archive, tools, table, now] {
        return SkillInstaller(HomeLocator::realHome(), table).install(source, archive, tools, now);
    });
}

QFuture<std::optional<QString>> uninstall(const QString &name, const QDateTime &now)
{
    return run([name, now] {
        // Uninstall uses the bundled agent table and every tool in it, whatever tools the skill
        // was installed for.
        const SkillInstaller installer(HomeLocator::realHome(), AgentTable::bundled());
        installer.uninstall(name, installer.table().tools, now);
    });
}

QFuture<std::optional<QString>> discard(const std::optional<SkillInstaller::Extracted> &tree,
                                        const QString &archive)
{
    return run([tree, archive] {
        if (tree)
            tree->remove();
        // An empty path or a file already gone is skipped; only a failed removal of an existing
        // file is logged, and the step still reports success.
        if (!archive.isEmpty() && QFile::exists(archive) && !QFile::remove(archive))
            qCWarning(Log::skills, "downloaded archive not removed: %s", qUtf8Printable(archive));
    });
}

} // namespace EngineJob
