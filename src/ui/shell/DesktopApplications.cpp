/*
 * Scans the desktop's application folders on Qt's thread pool and, on first use, builds a resolver
 * and an installed-applications index from the result. Every question calls ready(), which blocks
 * until the scan has ended.
 */
#include "ui/shell/DesktopApplications.h"

#include <QProcessEnvironment>
#include <QtConcurrent/QtConcurrentRun>

DesktopApplications::DesktopApplications()
    : DesktopApplications(QtConcurrent::run([] {
        return DesktopEntries::scan(
            DesktopEntries::applicationDirs(QProcessEnvironment::systemEnvironment()));
    }))
{}

DesktopApplications::DesktopApplications(QFuture<QList<DesktopEntry>> scan)
    : m_scan(std::move(scan))
{}

DesktopApplications::~DesktopApplications()
{
    // The pool task is waited for so it never finishes after the object is gone.
    m_scan.waitForFinished();
}

void DesktopApplications::ready() const
{
    // call_once makes the first caller, from any thread, build both indexes from one copy of the
    // result; later callers reuse them.
    std::call_once(m_once, [this] {
        const QList<DesktopEntry> entries = m_scan.result();
        m_resolver = std::make_unique<ApplicationIdResolver>(entries);
        m_installed = std::make_unique<InstalledApplications>(entries);
    });
}

const ApplicationIdResolver &DesktopApplications::resolver() const
{
    ready();
    return *m_resolver;
}

std::optional<QString> DesktopApplications::applicationName(const QString &identifier) const
{
    ready();
    return m_installed->applicationName(identifier);
}

std::optional<QString> DesktopApplications::iconName(const QString &identifier) const
{
    ready();
    return m_installed->iconName(identifier);
}
