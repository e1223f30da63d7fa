#pragma once

#include "platform/AppWindow.h"
#include "platform/DesktopEntries.h"

#include <QHash>
#include <QString>

#include <optional>

// Gives the application identifier of a window. Every identifier the application
// records is made here, so that the same program always has the same one.
class ApplicationIdResolver
{
public:
    explicit ApplicationIdResolver(const QList<DesktopEntry> &entries);

    // The desktop-file id whose StartupWMClass, or else whose id, equals the window's
    // class or instance ignoring case; else the window's class (its instance when it
    // has no class). None for a window without either.
    std::optional<QString> identifierFor(const AppWindow &window) const;

private:
    static std::optional<QString> lookUp(const QHash<QString, QString> &ids,
                                         const AppWindow &window);

    QHash<QString, QString> m_idsByWindowClass; // lower-case StartupWMClass → id
    QHash<QString, QString> m_idsByFileName;    // lower-case id → id
};
