#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <optional>

class ApplicationIndex;

// The icons of installed applications by application identifier, looked up once each for
// the life of the process; an identifier of no application is remembered as iconless.
// Main thread only.
class AppIconCache
{
public:
    explicit AppIconCache(const ApplicationIndex &applications);

    std::optional<QIcon> icon(const QString &identifier);

private:
    std::optional<QIcon> lookUp(const QString &identifier) const;

    const ApplicationIndex &m_applications;
    QHash<QString, std::optional<QIcon>> m_icons;
};
