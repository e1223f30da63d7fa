#pragma once

#include "api/APIClient.h"
#include "api/ClientEnvironment.h"
#include "base/Clock.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class FileRevealer;
class QSettings;

// What the skills models take from their surroundings. Tests give each model its own
// settings, server, token store, archive host and clock.
struct SkillEnvironment
{
    QSettings *settings = nullptr; // "skills.tools", "skills.lastChecked", "skills.importOffered"
    std::optional<QUrl> apiBase;   // none: no server, so no lookups, updates or checks
    ClientEnvironment client;
    QUrl archiveBase = QUrl(QStringLiteral("https://codeload.github.com"));
    // Never null; outlives the models given this environment. A pointer, as a made
    // environment may be given another clock.
    Clock *clock = &SystemClock::shared();
    // Shows one file or folder selected in the file manager; nothing happens without it.
    std::function<void(const QString &path)> reveal;

    // The application's: the configured server, this user's token store and real time.
    static SkillEnvironment standard(QSettings &settings);
    // The same for the screens, which show folders through the desktop's file manager.
    static SkillEnvironment standard(QSettings &settings, FileRevealer &revealer);

    // A fresh client for the server, or nothing without one.
    std::optional<APIClient> api() const;
};
