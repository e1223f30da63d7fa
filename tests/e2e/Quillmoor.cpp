/*
 * Gives each test a throwaway home for the program and launches it there. The constructor makes
 * the home and private runtime folders, and start launches a process whose environment points at
 * them. run waits for a launch to end, while the wait helpers poll the runtime folder and a
 * started copy's log to learn when it is ready. installWithProperties swaps in a copy of the
 * program beside a written Info.json, which later starts then use.
 */
#include "e2e/Quillmoor.h"

#include "common/Eventually.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

QuillmoorHome::QuillmoorHome()
{
    QDir().mkpath(path(QStringLiteral("home")));
    QDir().mkpath(path(QStringLiteral("run")));
    // Owner-only permissions, as an XDG_RUNTIME_DIR is expected to be private to its user.
    QFile::setPermissions(path(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::unique_ptr<RunningQuillmoor> QuillmoorHome::start(const QStringList &arguments) const
{
    auto running = std::make_unique<RunningQuillmoor>();
    QProcess *process = running->process.get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    // With these removed, the XDG folders fall back to their defaults under the temporary HOME
    // instead of the tester's own.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    // The program picks the X11 platform itself.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    // m_bus is "disabled:" unless useBus set another address.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
    // Variables from setEnvironment go in last, so they override everything above, such as DISPLAY
    // set empty.
    for (auto variable = m_environment.cbegin(); variable != m_environment.cend(); ++variable)
        environment.insert(variable.key(), variable.value());
    process->setProcessEnvironment(environment);
    process->setProgram(m_program);
    process->setArguments(arguments);
    process->start();
    // Only the start is awaited; a program that fails to start is still returned, and its state
    // then reads NotRunning.
    process->waitForStarted();
    return running;
}

int QuillmoorHome::run(const QStringList &arguments, QString *log, int timeoutMs) const
{
    std::unique_ptr<RunningQuillmoor> running = start(arguments);
    QProcess *process = running->process.get();
    // The state is polled so that the time-out applies; on time-out the copy is killed and reaped
    // before its log is read.
    const bool ended =
        eventually([&] { return process->state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended) {
        process->kill();
        process->waitForFinished();
    }
    if (log)
        *log = running->readLog();
    // A crash and a time-out both give -1; only a normal exit reports its own code.
    return ended && process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

bool QuillmoorHome::waitUntilListening(int timeoutMs) const
{
    return eventually(
        [&] {
            const QDir run(path(QStringLiteral("run")));
            // A socket is listed under QDir::System, not as a regular file: a "quillmoor-" entry
            // that is neither a lock file nor a regular file marks a listening copy.
            for (const QFileInfo &entry : run.entryInfoList(QDir::System | QDir::Files)) {
                if (entry.fileName().startsWith(QStringLiteral("quillmoor-")) &&
                    !entry.fileName().endsWith(QStringLiteral(".lock")) && !entry.isFile())
                    return true;
            }
            return false;
        },
        timeoutMs);
}

bool QuillmoorHome::waitUntilServing(RunningQuillmoor &running, int timeoutMs) const
{
    // A second launch hands over a malformed link and must exit with 0. The first copy then logs
    // its refusal, which it can only do once its event loop runs.
    if (!waitUntilListening(timeoutMs) || run({QStringLiteral("quillmoor://%zz")}) != 0)
        return false;
    return eventually(
        [&] { return running.readLog().contains(QStringLiteral("url refused (malformed)")); },
        timeoutMs);
}

void QuillmoorHome::installWithProperties(const QByteArray &infoJson)
{
    QDir().mkpath(path(QStringLiteral("bin")));
    m_program = path(QStringLiteral("bin/quillmoor"));
    // The copy runs from bin so that the written Info.json sits beside it; m_program makes later
    // starts use it.
    QFile::copy(QStringLiteral(QUILLMOOR_PROGRAM), m_program);
    QFile info(path(QStringLiteral("bin/Info.json")));
    if (info.open(QIODevice::WriteOnly))
        info.write(infoJson);
}
