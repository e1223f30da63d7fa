/*
 * Maps windows to desktop-file ids through two lower-cased tables built once from the entries,
 * trying StartupWMClass matches before id matches and falling back to the window's own class or
 * instance.
 */
#include "platform/ApplicationIdResolver.h"

ApplicationIdResolver::ApplicationIdResolver(const QList<DesktopEntry> &entries)
{
    // Entries come most important first; the first claim on a name holds.
    for (const DesktopEntry &entry : entries) {
        // Keys are lower-cased here and lookUp lowers the window names, so a class "Foo" meets a
        // StartupWMClass "foo".
        const QString windowClass = entry.startupWMClass.toLower();
        if (!windowClass.isEmpty() && !m_idsByWindowClass.contains(windowClass))
            m_idsByWindowClass.insert(windowClass, entry.id);
        // Every entry gets an id key, with or without a StartupWMClass; an earlier entry with the
        // same lower-cased id keeps it.
        if (!m_idsByFileName.contains(entry.id.toLower()))
            m_idsByFileName.insert(entry.id.toLower(), entry.id);
    }
}

std::optional<QString> ApplicationIdResolver::lookUp(const QHash<QString, QString> &ids,
                                                     const AppWindow &window)
{
    // Class is tried before instance, so a window whose class matches one entry and whose instance
    // matches another gets the class's entry.
    for (const QString &name : {window.className, window.instanceName}) {
        if (name.isEmpty())
            continue;
        if (auto found = ids.constFind(name.toLower()); found != ids.constEnd())
            return *found;
    }
    return std::nullopt;
}

std::optional<QString> ApplicationIdResolver::identifierFor(const AppWindow &window) const
{
    if (std::optional<QString> id = lookUp(m_idsByWindowClass, window))
        return id;
    if (std::optional<QString> id = lookUp(m_idsByFileName, window))
        return id;
    // The fallback keeps the window's own letter case, unlike the table keys.
    if (!window.className.isEmpty())
        return window.className;
    if (!window.instanceName.isEmpty())
        return window.instanceName;
    return std::nullopt;
}
