/*
 * Builds the application lists the privacy settings offer: the running windows resolved to
 * identifiers, and the fixed suggestions that are installed. Running apps are deduplicated without
 * regard to case, stripped of this app and of excluded ids, then sorted by name; suggestions keep
 * their own order. A desktop file the user picks becomes an entry identified by its path below the
 * application folders.
 */
#include "ui/settings/model/AppLookup.h"

#include "platform/RunningApplications.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The order a file manager sorts names in: case ignored, numbers by value.
void sortByName(QList<ExcludedApp> &apps)
{
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names that compare equal keep the window order.
    std::stable_sort(apps.begin(), apps.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

QString desktopFileId(const QString &path, const QStringList &applicationDirs)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    for (const QString &dir : applicationDirs) {
        // The trailing slash keeps /usr/share/app from matching files under
        // /usr/share/applications.
        const QString root = QDir(dir).absolutePath() + u'/';
        if (file.startsWith(root))
            return file.mid(root.size()).chopped(int(qstrlen(".desktop"))).replace(u'/', u'-');
    }
    // Outside every folder, /tmp/org.foo.desktop gives org.foo.
    return QFileInfo(path).completeBaseName();
}

} // namespace

AppLookup::AppLookup(const QList<DesktopEntry> &entries, const RunningApplications &running,
                     QString ownId)
    : m_entries(entries)
    , m_resolver(entries)
    , m_installed(entries)
    , m_running(running)
    , m_ownId(std::move(ownId))
{}

QList<ExcludedApp> AppLookup::runningApps(const ExcludedApps &excluding) const
{
    QList<ExcludedApp> apps;
    QSet<QString> taken;
    for (const AppWindow &window : m_running.windows()) {
        const std::optional<QString> id = m_resolver.identifierFor(window);
        // Several windows of one app give a single entry, and ids that differ only in case count
        // as the same app.
        if (!id || *id == m_ownId || excluding.excludes(*id) || taken.contains(id->toLower()))
            continue;
        taken.insert(id->toLower());
        // Named by the installed entry, else by the window class, else by the identifier.
        QString name = m_installed.applicationName(*id).value_or(window.className);
        apps.append({*id, name.isEmpty() ? *id : name});
    }
    sortByName(apps);
    return apps;
}

QList<ExcludedApp> AppLookup::installedSuggestions(const ExcludedApps &excluding) const
{
    QList<ExcludedApp> apps;
    for (const ExcludedApp &suggestion : ExcludedApps::suggestions()) {
        if (excluding.excludes(suggestion.bundleID))
            continue;
        const auto installed =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const DesktopEntry &entry) {
                return entry.id.compare(suggestion.bundleID, Qt::CaseInsensitive) == 0;
            });
        // A suggestion is offered only when a desktop entry with that id exists.
        if (installed == m_entries.end())
            continue;
        apps.append({suggestion.bundleID, installed->name});
    }
    return apps;
}

std::optional<ExcludedApp> AppLookup::fromDesktopFile(const QString &path,
                                                      const QStringList &applicationDirs)
{
    const QString id = desktopFileId(path, applicationDirs);
    const std::optional<DesktopEntry> entry = DesktopEntries::parse(path, id);
    // An empty id is refused too, as for a file named just .desktop.
    if (!entry || id.isEmpty())
        return std::nullopt;
    return ExcludedApp{id, entry->name.isEmpty() ? id : entry->name};
}
