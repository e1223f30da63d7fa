#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The crash reports of our own. A handler installed at start-up writes one small JSON
// report per crash into the reports folder: the signal, the time, the build and the
// backtrace, each frame as module+offset. At the next launch the pending reports are
// handed to a subscriber and removed once handed over.
class CrashReports
{
public:
    static constexpr const char *folderName = "crashes";
    using Subscriber = std::function<void(const QList<QByteArray> &reports)>;

    // The reports folder inside the library folder.
    explicit CrashReports(const QString &libraryDirectory);

    const QString &directory() const { return m_directory; }

    // Creates the reports folder and installs the handler for the process's fatal signals.
    // The handler writes its report with async-signal-safe calls only, then lets the signal
    // end the process as it would have. False when the folder cannot be made.
    bool installHandler(const QByteArray &build) const;

    // The reports written by earlier runs, oldest first.
    QStringList pending() const;
    // Hands every pending report to the subscriber in one delivery, then removes them.
    // Nothing happens when there are none.
    void subscribe(const Subscriber &subscriber) const;

private:
    QString m_directory;
};
