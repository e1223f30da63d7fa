#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

// The real server program, started on a free loopback port with a fresh data folder and
// mail outbox, and stopped when this goes. A launcher (such as prlimit and its switches)
// runs the program when given; it must replace itself with the program.
class ServerProcess
{
public:
    explicit ServerProcess(const QStringList &extraArguments = {},
                           const QStringList &launcher = {});
    ~ServerProcess();

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    // A figure of /proc/<pid>/status in KiB, such as "VmRSS" or "VmHWM"; -1 when unknown.
    qint64 memoryKiB(const QByteArray &field) const;
    // Makes the peak resident size ("VmHWM") the present one.
    void resetPeakMemory() const;
    // The processor time the program has taken, user and system; -1 when unknown.
    double cpuSeconds() const;
    // Sends SIGTERM.
    void terminate();
    // Waits for the program to end: the exit code of a normal exit, else nothing.
    std::optional<int> exitCode(int timeoutMs);
    QString dataFolder() const;
    QString outboxFolder() const;
    // What the server wrote to its error stream, for failure messages.
    QString errors();

    // The line the server prints once it listens: "quillmoor-server listening on <host>:<port>".
    static std::optional<quint16> portOfLine(const QByteArray &line);

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
};
