#pragma once

#include <QString>

#include <optional>

// The applications installed on this computer, by the identifier that the front
// application resolver gives them.
class ApplicationIndex
{
public:
    virtual ~ApplicationIndex() = default;

    // The name the desktop shows for the installed application with this exact
    // identifier; nothing when no installed application has it.
    virtual std::optional<QString> applicationName(const QString &identifier) const = 0;
    // The icon its desktop file names: a theme icon name or an absolute path; nothing when
    // the application is not installed or names no icon.
    virtual std::optional<QString> iconName(const QString &identifier) const = 0;
};
