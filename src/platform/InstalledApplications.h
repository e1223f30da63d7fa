#pragma once

#include "platform/ApplicationIndex.h"
#include "platform/DesktopEntries.h"

#include <QHash>
#include <QString>

#include <optional>

// An installed application as its desktop file presents it.
struct InstalledApplication
{
    QString name;
    QString iconName;

    friend bool operator==(const InstalledApplication &, const InstalledApplication &) = default;
};

// The installed applications by application identifier.
class InstalledApplications : public ApplicationIndex
{
public:
    explicit InstalledApplications(const QList<DesktopEntry> &entries);

    // Exact identifiers, as the resolver makes them.
    std::optional<InstalledApplication> find(const QString &identifier) const;
    std::optional<QString> applicationName(const QString &identifier) const override;
    std::optional<QString> iconName(const QString &identifier) const override;

private:
    QHash<QString, InstalledApplication> m_applications;
};
