/*
 * Caches icon lookups by identifier. icon() asks lookUp() on the first request for an identifier
 * and stores the result, an absent icon included, so each identifier reaches the application index
 * and the icon theme once.
 */
#include "ui/clipkit/AppIconCache.h"

#include "platform/ApplicationIndex.h"

#include <QDir>
#include <QFileInfo>

AppIconCache::AppIconCache(const ApplicationIndex &applications)
    : m_applications(applications)
{}

std::optional<QIcon> AppIconCache::icon(const QString &identifier)
{
    auto found = m_icons.constFind(identifier);
    if (found == m_icons.constEnd())
        found = m_icons.insert(identifier, lookUp(identifier));
    return *found;
}

// A desktop file names its icon by theme name or by absolute path.
std::optional<QIcon> AppIconCache::lookUp(const QString &identifier) const
{
    const std::optional<QString> name = m_applications.iconName(identifier);
    // An unknown application or an empty icon name is cached as iconless.
    if (!name || name->isEmpty())
        return std::nullopt;
    QIcon icon;
    if (QDir::isAbsolutePath(*name))
        icon = QFileInfo(*name).isFile() ? QIcon(*name) : QIcon();
    else
        icon = QIcon::fromTheme(*name);
    // A null icon from a theme name not found is cached as absent too.
    if (icon.isNull())
        return std::nullopt;
    return icon;
}
