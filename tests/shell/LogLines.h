/*
 * Captures Qt log output for tests that wait on a logged line. Building one clears the shared
 * static list and installs a handler that appends "category message" under a static mutex.
 * Destroying it restores the previous handler, and joined reads the list under the same lock.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the log lines written while it lives, as "category message", from any thread.
class LogLines
{
public:
    LogLines()
    {
        // The list is static and shared, so lines left by an earlier instance are dropped here.
        lines().clear();
        m_previous = qInstallMessageHandler(&LogLines::capture);
    }
    ~LogLines() { qInstallMessageHandler(m_previous); }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    // Reads through this reference take no lock. joined is the reader that takes the mutex.
    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }
    QString joined() const
    {
        QMutexLocker locker(&mutex());
        return lines().join(u'\n');
    }

private:
    static QMutex &mutex()
    {
        static QMutex guard;
        return guard;
    }

    static void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        QMutexLocker locker(&mutex());
        lines().append(QString::fromLatin1(context.category) + u' ' + message);
    }

    QtMessageHandler m_previous = nullptr;
};
