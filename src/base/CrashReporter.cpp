/*
 * Keeps one process-wide upload hook behind a mutex and passes each report it receives to that
 * hook, logging only the report's size.
 */
#include "base/CrashReporter.h"

#include "base/Log.h"

CrashReporter &CrashReporter::shared()
{
    static CrashReporter reporter;
    return reporter;
}

void CrashReporter::setUpload(Upload upload)
{
    const std::lock_guard lock(m_mutex);
    m_upload = std::move(upload);
}

bool CrashReporter::hasUpload() const
{
    const std::lock_guard lock(m_mutex);
    return bool(m_upload);
}

void CrashReporter::didReceive(const QList<QByteArray> &reports)
{
    for (const QByteArray &report : reports) {
        qCInfo(Log::ui, "diagnostic payload: %lld bytes", static_cast<long long>(report.size()));
        Upload upload;
        {
            // The hook is copied under the lock and called outside it, so a hook that calls
            // setUpload or hasUpload cannot deadlock on the mutex, and a hook replaced during the
            // loop applies from the next report.
            const std::lock_guard lock(m_mutex);
            upload = m_upload;
        }
        if (upload)
            upload(report);
    }
}
