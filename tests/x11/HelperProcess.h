#pragma once

#include <QProcess>
#include <QStringList>

// One of the tests' helper programs, started on the test's display. Waiting for it
// keeps the test's event loop turning, so the test's own clipboard stays served.
class HelperProcess
{
public:
    HelperProcess(const QString &program, const QStringList &arguments);
    ~HelperProcess();
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    // The rest of the first output line that begins with the prefix and a space;
    // empty when none came within the time-out.
    QString waitForLine(const QString &prefix, int timeoutMs = 20'000);
    // The rest of the latest such line, without waiting.
    QString latest(const QString &prefix) const;
    bool waitForExit(int timeoutMs = 20'000);
    // Gives the program its whole standard input.
    void feed(const QByteArray &input);
    int exitCode() const { return m_process.exitCode(); }
    QByteArray output() const { return m_output; }
    qint64 pid() const { return m_process.processId(); }

private:
    void readLines();

    QProcess m_process;
    QByteArray m_output;
    QByteArray m_pending;
    QStringList m_lines;
};
