/*
 * Indexes desktop entries by id so that names and icons can be looked up.
 */
#include "platform/InstalledApplications.h"

InstalledApplications::InstalledApplications(const QList<DesktopEntry> &entries)
{
    for (const DesktopEntry &entry : entries) {
        // The first entry for an id wins, which keeps the folder priority set by scan.
        if (!m_applications.contains(entry.id))
            m_applications.insert(entry.id, InstalledApplication{entry.name, entry.iconName});
    }
}

std::optional<InstalledApplication> InstalledApplications::find(const QString &identifier) const
{
    if (auto found = m_applications.constFind(identifier); found != m_applications.constEnd())
        return *found;
    return std::nullopt;
}

std::optional<QString> InstalledApplications::applicationName(const QString &identifier) const
{
    const std::optional<InstalledApplication> application = find(identifier);
    return application ? std::optional(application->name) : std::nullopt;
}

std::optional<QString> InstalledApplications::iconName(const QString &identifier) const
{
    const std::optional<InstalledApplication> application = find(identifier);
    // An entry with no Icon value gives none rather than an empty name.
    if (!application || application->iconName.isEmpty())
        return std::nullopt;
    return application->iconName;
}
