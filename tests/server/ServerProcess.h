#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The real server program, started on a free loopback port with a fresh data folder and
// mail outbox, and stopped when this goes.
class ServerProcess
{
public:
    explicit ServerProcess(const QStringList &extraArguments = {});
    ~ServerProcess();

    bool isRunning() const { return m_port != 0; }
    QUrl baseUrl() const;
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
