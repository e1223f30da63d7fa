#pragma once

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// One running copy and what it has logged so far.
struct RunningQuillmoor
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString log;

    // A run the test left running ends with it, as a session's end would end it.
    ~RunningQuillmoor()
    {
        if (process->state() == QProcess::NotRunning)
            return;
        process->terminate();
        process->waitForFinished();
    }

    // Everything written to its standard error so far.
    const QString &readLog()
    {
        log += QString::fromUtf8(process->readAllStandardError());
        return log;
    }
};

// A home of its own for runs of the quillmoor program on the test's display: its settings,
// library and runtime folder live in a temporary folder.
class QuillmoorHome
{
public:
    QuillmoorHome();

    // Starts the program with the arguments; its log goes to its standard error.
    std::unique_ptr<RunningQuillmoor> start(const QStringList &arguments) const;
    // Runs it to the end (or kills it after the time-out): the exit code, -1 on time-out.
    int run(const QStringList &arguments, QString *log = nullptr, int timeoutMs = 20'000) const;
    // Waits until the running copy listens for later launches.
    bool waitUntilListening(int timeoutMs = 10'000) const;
    // Waits until the running copy serves its event loop, so has set itself up: a later
    // launch hands it a malformed link, which it says it refuses.
    bool waitUntilServing(RunningQuillmoor &running, int timeoutMs = 20'000) const;

    QString path(const QString &relative) const { return m_folder.filePath(relative); }
    // Later runs use this session bus; by default they have none.
    void useBus(const QString &address) { m_bus = address; }
    // Later runs have the variable set.
    void setEnvironment(const QString &name, const QString &value) { m_environment[name] = value; }
    // Runs a copy of the program from this home's "bin" folder, beside a property list of
    // its own.
    void installWithProperties(const QByteArray &infoJson);

private:
    QTemporaryDir m_folder;
    QString m_program = QStringLiteral(QUILLMOOR_PROGRAM);
    QString m_bus = QStringLiteral("disabled:");
    QHash<QString, QString> m_environment;
};
