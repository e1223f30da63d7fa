#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// One installed application's desktop file.
struct DesktopEntry
{
    QString id; // the desktop-file id, without ".desktop"
    QString name;
    QString iconName;
    QString startupWMClass;

    friend bool operator==(const DesktopEntry &, const DesktopEntry &) = default;
};

// Reads the desktop files of the installed applications.
namespace DesktopEntries {

// The folders that hold them, most important first: the user's data folder, the
// system's data folders, then the Flatpak and Snap exports, each listed once.
QStringList applicationDirs(const QProcessEnvironment &environment);

// Every application found; an id in an earlier folder hides the same id further on,
// also when it is hidden itself.
QList<DesktopEntry> scan(const QStringList &dirs);

// None when the file is not an application's or is marked hidden.
std::optional<DesktopEntry> parse(const QString &path, const QString &id);

} // namespace DesktopEntries
