#pragma once

#include "clips/ExcludedApp.h"
#include "clips/ExcludedApps.h"
#include "platform/ApplicationIdResolver.h"
#include "platform/DesktopEntries.h"
#include "platform/InstalledApplications.h"

#include <QList>
#include <QStringList>

#include <optional>

class RunningApplications;

// The applications the Privacy tab offers to ignore: the open ones and the installed
// password managers, each under the identifier capture gives it, named as the desktop
// names it. Made afresh each time the menu is built; nothing is remembered.
class AppLookup
{
public:
    // entries: the installed applications; ownId: ours, never offered.
    AppLookup(const QList<DesktopEntry> &entries, const RunningApplications &running,
              QString ownId);

    QList<ExcludedApp> runningApps(const ExcludedApps &excluding) const;
    QList<ExcludedApp> installedSuggestions(const ExcludedApps &excluding) const;

    // The application of a desktop file the user picked; none for a file that is not an
    // application's. Its identifier is the desktop-file id below one of the application
    // folders, else the file's base name.
    static std::optional<ExcludedApp> fromDesktopFile(const QString &path,
                                                      const QStringList &applicationDirs);

private:
    QList<DesktopEntry> m_entries;
    ApplicationIdResolver m_resolver;
    InstalledApplications m_installed;
    const RunningApplications &m_running;
    QString m_ownId;
};
