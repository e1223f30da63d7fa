#pragma once

#include "platform/ApplicationIdResolver.h"
#include "platform/ApplicationIndex.h"
#include "platform/InstalledApplications.h"

#include <QFuture>

#include <memory>
#include <mutex>

// The installed applications, read from their desktop files on the thread pool at start-up
// so that the first window appears at once. The first question waits for the scan.
class DesktopApplications final : public ApplicationIndex
{
public:
    // Starts the scan of the desktop's application folders.
    DesktopApplications();
    explicit DesktopApplications(QFuture<QList<DesktopEntry>> scan);
    ~DesktopApplications() override;

    const ApplicationIdResolver &resolver() const;
    std::optional<QString> applicationName(const QString &identifier) const override;
    std::optional<QString> iconName(const QString &identifier) const override;

private:
    void ready() const;

    mutable QFuture<QList<DesktopEntry>> m_scan;
    mutable std::once_flag m_once;
    mutable std::unique_ptr<ApplicationIdResolver> m_resolver;
    mutable std::unique_ptr<InstalledApplications> m_installed;
};
