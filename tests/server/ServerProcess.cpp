/*
 * Starts the server program as a child process on port 0 of loopback, with its data folder and
 * mail outbox inside a temporary folder. It learns the real port from the first line the program
 * prints. While the program runs, methods read its memory and processor time from /proc by process
 * id, send it SIGTERM or wait for its exit code. The destructor kills it if it is still running,
 * and every time-out passes through TestBuild::scaledMs.
 */
#include "ServerProcess.h"

#include "common/TestBuild.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 20000;

} // namespace

ServerProcess::ServerProcess(const QStringList &extraArguments, const QStringList &launcher)
{
    // Only the data folder is made here; the outbox path is handed to the server as it is.
    QDir(m_folder.path()).mkpath(QStringLiteral("data"));
    // Port 0 leaves the choice of a free port to the system, which is why the real port must be
    // read from the program's output.
    QStringList arguments{QStringLiteral("--listen"),      QStringLiteral("127.0.0.1:0"),
                          QStringLiteral("--data"),        dataFolder(),
                          QStringLiteral("--mail-outbox"), outboxFolder()};
    // The test machine's free space is no part of what a test checks; a test of the reserve
    // gives its own, which comes later and wins.
    arguments << QStringLiteral("--disk-reserve-mb") << QStringLiteral("0");
    const QString program = QStringLiteral(QUILLMOOR_SERVER_PATH);
    // With a launcher, its first item is the program that runs and its other items are that
    // program's switches. The server path and the same arguments follow, with the extra arguments
    // last.
    if (launcher.isEmpty())
        m_process.start(program, arguments + extraArguments);
    else
        m_process.start(launcher.first(),
                        launcher.mid(1) + QStringList{program} + arguments + extraArguments);
    const QDeadlineTimer deadline(TestBuild::scaledMs(startTimeoutMs));
    QByteArray output;
    // Reads in 100 ms waits until the first complete line, the program's exit or the deadline. A
    // first line of another form, an exit or a time-out leaves the port at 0, which isRunning
    // reports as not running.
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        output += m_process.readAllStandardOutput();
        const qsizetype lineEnd = output.indexOf('\n');
        if (lineEnd >= 0) {
            m_port = portOfLine(output.left(lineEnd)).value_or(0);
            break;
        }
    }
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // kill sends SIGKILL, so the server gets no chance to shut down on its own terms. The wait
        // keeps it from outliving the test.
        m_process.waitForFinished(TestBuild::scaledMs(5000));
    }
}

QUrl ServerProcess::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

qint64 ServerProcess::memoryKiB(const QByteArray &field) const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Matching the name together with its colon keeps a field from matching a longer one that
        // starts the same way; "VmRSS:   1234 kB" gives 1234.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void ServerProcess::resetPeakMemory() const
{
    QFile clearRefs(QStringLiteral("/proc/%1/clear_refs").arg(m_process.processId()));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

double ServerProcess::cpuSeconds() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis: utime and stime are the 12th and
    // 13th of them, in clock ticks.
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses, so the last closing parenthesis is found
    // and the two characters after it are skipped.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // Ticks are divided by the system's ticks per second: 250 user and 50 system ticks at 100 a
    // second give 3.0 seconds.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) /
           double(::sysconf(_SC_CLK_TCK));
}

void ServerProcess::terminate()
{
    m_process.terminate();
}

std::optional<int> ServerProcess::exitCode(int timeoutMs)
{
    // A time-out and a crash, including death by a signal, both give nothing.
    if (!m_process.waitForFinished(TestBuild::scaledMs(timeoutMs)) ||
        m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

QString ServerProcess::dataFolder() const
{
    return QDir(m_folder.path()).filePath(QStringLiteral("data"));
}

QString ServerProcess::outboxFolder() const
{
    return QDir(m_folder.path()).filePath(QStringLiteral("outbox"));
}

QString ServerProcess::errors()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}

std::optional<quint16> ServerProcess::portOfLine(const QByteArray &line)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^quillmoor-server listening on \S+:(\d+)$)"));
    const QRegularExpressionMatch match = form.match(QString::fromUtf8(line.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    return quint16(match.captured(1).toUInt());
}
