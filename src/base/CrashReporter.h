#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <mutex>

// Receives the crash reports of earlier runs and hands each one to the upload hook.
// Without a hook a report is only logged.
class CrashReporter
{
public:
    // Starts sending one report and returns at once; its outcome is the hook's concern.
    using Upload = std::function<void(const QByteArray &report)>;

    static CrashReporter &shared();

    void setUpload(Upload upload);
    bool hasUpload() const;

    // Each report, in order: one line on the interface channel with its size, then the
    // upload when a hook is set at that moment.
    void didReceive(const QList<QByteArray> &reports);

private:
    CrashReporter() = default;

    mutable std::mutex m_mutex;
    Upload m_upload;
};
