/*
 * Keeps the hold in two places, the library's meta table and the settings file, as strings that
 * holdOf and valueOf map to and from SyncHold. read() lets a hold found in the library win and
 * otherwise falls back to the settings file. write() tries the library first, then the settings
 * file, removing the key there for None.
 */
#include "sync/LibraryHold.h"

#include "base/Log.h"

namespace {

// "1" is what libraries kept after a failed erase hold from before the reasons were told.
SyncHold holdOf(const QString &value)
{
    // Any other stored value, an empty one included, reads as no hold.
    if (value == QLatin1String("1"))
        return SyncHold::AccountDeleted;
    if (value == QLatin1String("sessionEnded"))
        return SyncHold::SessionEnded;
    return SyncHold::None;
}

QString valueOf(SyncHold hold)
{
    switch (hold) {
    case SyncHold::AccountDeleted:
        return QStringLiteral("1");
    case SyncHold::SessionEnded:
        return QStringLiteral("sessionEnded");
    case SyncHold::None:
        break;
    }
    // None is written to the meta table as an empty string.
    return {};
}

} // namespace

const QString LibraryHold::key = QStringLiteral("sync.libraryKept");

LibraryHold::LibraryHold(LibraryStore &store, SettingsFile settings)
    : m_store(store)
    , m_settings(std::move(settings))
{}

SyncHold LibraryHold::read() const
{
    const std::optional<std::optional<QString>> stored =
        logged("sync.libraryKept", [this] { return m_store.meta(key); });
    // An empty outer optional (a failed read) or a missing key counts as no hold here, so the
    // settings file is still asked.
    if (stored && *stored && holdOf(**stored) != SyncHold::None)
        return holdOf(**stored);
    if (m_settings.path.isEmpty())
        return SyncHold::None;
    const QSettings settings(m_settings.path, m_settings.format);
    return holdOf(settings.value(key).toString());
}

void LibraryHold::write(SyncHold hold) const
{
    const QString value = valueOf(hold);
    logged("sync.libraryKept", [&] { m_store.setMeta(key, value); });
    if (m_settings.path.isEmpty())
        return;
    QSettings settings(m_settings.path, m_settings.format);
    // Removing the key leaves the settings file with nothing to say, rather than an empty value.
    if (hold == SyncHold::None)
        settings.remove(key);
    else
        settings.setValue(key, value);
    // Syncing now makes status() report a failed write here instead of at some later flush.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCCritical(Log::sync, "sync.libraryKept failed: the settings file %s cannot be written",
                   qPrintable(m_settings.path));
}
