#pragma once

#include <QHashFunctions>
#include <QString>

// An application whose copies are never captured.
struct ExcludedApp
{
    QString bundleID; // the application identifier, case preserved
    QString name;     // the display name

    // Its identity in lists: identifiers match whatever their letter case.
    QString id() const { return bundleID.toLower(); }

    friend bool operator==(const ExcludedApp &, const ExcludedApp &) = default;
    friend size_t qHash(const ExcludedApp &app, size_t seed = 0)
    {
        return qHashMulti(seed, app.bundleID, app.name);
    }
};
