#pragma once

#include "store/LibraryStore.h"
#include "sync/SyncHold.h"

#include <QSettings>
#include <QString>

// The settings file, beside the library, that also keeps the hold.
struct SettingsFile
{
    QString path;
    QSettings::Format format = QSettings::IniFormat;
};

// The hold, kept in two places: the library's meta table and the settings file. The
// library's own write may be what just failed (an unwritable disk), and a hold that is lost
// would send the kept library to a new anonymous account at the next start. Either place
// holds; an account change clears both.
class LibraryHold
{
public:
    // Without a settings file the hold lives in the library only.
    LibraryHold(LibraryStore &store, SettingsFile settings);

    SyncHold read() const;
    // Failures are logged; the hold is written wherever it can be.
    void write(SyncHold hold) const;

    static const QString key;

private:
    LibraryStore &m_store;
    SettingsFile m_settings;
};
