#pragma once

#include "skills/AgentTable.h"
#include "skills/InstallReport.h"
#include "skills/SkillInstaller.h"
#include "skills/SkillSource.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <optional>

class SyncError;

// Engine steps run on the thread pool. A failure comes back as its text rather than as an
// exception, because the pool wraps exceptions of foreign types: the engine's own sentence
// where it has one, else the error's description.
namespace EngineJob {

template<typename T> struct Outcome
{
    std::optional<T> value;
    QString error; // set when value is absent
};

// The text shown for a failure. A failure of the network or of the server is told in the
// user's words, its own text logged.
QString describe(const std::exception_ptr &error);
// What the user reads when the network failed this way.
QString networkFailure(QNetworkReply::NetworkError code);
// What the user reads when the server turned a call down.
QString serverFailure(const SyncError &error);

// Runs the step on the pool; the future holds its error text, or nothing when it worked.
QFuture<std::optional<QString>> run(std::function<void()> step);

// Runs the step on the pool; the future holds its result or its error text.
template<typename T> QFuture<Outcome<T>> compute(std::function<T()> step)
{
    return QtConcurrent::run([step = std::move(step)]() -> Outcome<T> {
        try {
            return Outcome<T>{step(), QString()};
        } catch (...) {
            return Outcome<T>{std::nullopt, describe(std::current_exception())};
        }
    });
}

// The engine's steps of an install run. Each makes its future outside any co_await
// expression: GCC 12 mishandles lambda temporaries inside one.
QFuture<Outcome<SkillInstaller::Extracted>> extract(const QString &archive);
// Installs one skill of the archive for the tools, in the real home of the moment it runs.
QFuture<Outcome<InstallReport>> install(const SkillSource &source,
                                        const SkillInstaller::Extracted &archive,
                                        const QList<AgentTool> &tools, const AgentTable &table,
                                        const QDateTime &now);
// Removes the skill from the shared folder and from every tool of the table.
QFuture<std::optional<QString>> uninstall(const QString &name, const QDateTime &now);

// Removes what a run unpacked and downloaded, on the pool; failures are logged.
QFuture<std::optional<QString>> discard(const std::optional<SkillInstaller::Extracted> &tree,
                                        const QString &archive);

} // namespace EngineJob
