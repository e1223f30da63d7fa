/*
 * Runs the system tar as a child to unpack a gzip archive, with resource limits set between fork
 * and exec and a two-variable environment. The parent polls in short slices, draining standard
 * error each time, kills tar past the deadline, and turns a crash or non-zero exit into
 * extractFailed.
 */
#include "skills/TarRunner.h"

#include "skills/FileCalls.h"
#include "skills/SkillInstallError.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

const QString tarProgram = QStringLiteral("/usr/bin/tar");
constexpr rlim_t openFiles = 64;
constexpr rlim_t cpuSeconds = 60;
constexpr int waitSlice = 100;

// Runs in the child between fork and exec, so only async-signal-safe calls.
void limitChild(rlim_t fileBytes)
{
    // fileBytes caps each file tar writes. Going past the CPU limit ends tar by signal, which run
    // reports as stopped, and the parent-death signal kills tar if this process dies.
    const struct rlimit fileSize = {fileBytes, fileBytes};
    const struct rlimit files = {openFiles, openFiles};
    const struct rlimit cpu = {cpuSeconds, cpuSeconds};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    ::setrlimit(RLIMIT_NOFILE, &files);
    ::setrlimit(RLIMIT_CPU, &cpu);
    // An oversized write then fails with EFBIG, which tar reports, instead of killing it.
    ::signal(SIGXFSZ, SIG_IGN);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

QProcessEnvironment bareEnvironment()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

class ErrorOutput
{
public:
    void keep(const QByteArray &bytes)
    {
        // Keeps only what fits under keptErrorBytes: with 4000 bytes held and 500 arriving, 96 are
        // kept, and nothing once it is full.
        m_bytes.append(bytes.left(TarRunner::keptErrorBytes - m_bytes.size()));
    }
    QString text() const { return QString::fromUtf8(m_bytes).trimmed(); }

private:
    QByteArray m_bytes;
};

[[noreturn]] void stopped()
{
    throw SkillInstallError::extractFailed(QStringLiteral("tar was stopped"));
}

} // namespace

void TarRunner::run(const QString &archive, const QString &folder, const ExtractLimits &limits)
{
    QProcess tar;
    tar.setProgram(tarProgram);
    // --force-local makes an archive name with a colon a local file rather than a remote host.
    tar.setArguments({QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions"),
                      QStringLiteral("--force-local"), QStringLiteral("-xzf"), archive,
                      QStringLiteral("-C"), folder});
    tar.setProcessEnvironment(bareEnvironment());
    tar.setStandardInputFile(QProcess::nullDevice());
    tar.setStandardOutputFile(QProcess::nullDevice());
    const rlim_t fileBytes = rlim_t(limits.maxFileBytes);
    tar.setChildProcessModifier([fileBytes] { limitChild(fileBytes); });

    tar.start();
    if (!tar.waitForStarted()) {
        // A missing tar is reported as ENOENT and any other start failure as EACCES.
        const int code = QFileInfo::exists(tarProgram) ? EACCES : ENOENT;
        FileCalls::fail(QStringLiteral("start tar: ") + tar.errorString(), tarProgram, code);
    }

    // Drained as it runs, so tar never blocks on a full pipe; only the start is kept.
    ErrorOutput errors;
    const QDeadlineTimer deadline(limits.tarTime);
    while (tar.state() != QProcess::NotRunning) {
        tar.waitForFinished(waitSlice);
        errors.keep(tar.readAllStandardError());
        // The deadline is checked only while tar still runs. The kill is followed by a wait so the
        // child is reaped before the throw.
        if (tar.state() != QProcess::NotRunning && deadline.hasExpired()) {
            tar.kill();
            tar.waitForFinished(-1);
            stopped();
        }
    }
    errors.keep(tar.readAllStandardError());
    if (tar.exitStatus() == QProcess::CrashExit)
        stopped();
    if (tar.exitCode() != 0)
        throw SkillInstallError::extractFailed(errors.text());
}
