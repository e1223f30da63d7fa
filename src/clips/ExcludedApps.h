#pragma once

#include "clips/ExcludedApp.h"

#include <QList>
#include <QString>

class QSettings;

// The ignored applications: no empty identifiers, no two identifiers equal ignoring
// case, sorted by name the way a file manager sorts (ignoring case, numbers by value).
class ExcludedApps
{
public:
    static inline const QString defaultsKey = QStringLiteral("excludedApps");

    ExcludedApps() = default;
    // Adds each app in order: empty identifiers and later duplicates are dropped.
    explicit ExcludedApps(const QList<ExcludedApp> &apps);

    const QList<ExcludedApp> &apps() const { return m_apps; }

    // Adds the app unless its identifier is empty or already listed in any letter case.
    void add(const ExcludedApp &app);
    // Removes every entry with this identifier, in any letter case.
    void remove(const QString &bundleID);
    // False for an absent or empty identifier.
    bool excludes(const std::optional<QString> &bundleID) const;

    // Stored as the UTF-8 JSON of the list: [{"bundleID": ..., "name": ...}, ...].
    // A missing value or any malformed data reads as the empty list.
    static ExcludedApps load(const QSettings &settings);
    void save(QSettings &settings) const;

    // Applications offered to the user for adding.
    static const QList<ExcludedApp> &suggestions();

    friend bool operator==(const ExcludedApps &, const ExcludedApps &) = default;

private:
    QList<ExcludedApp> m_apps;
};
