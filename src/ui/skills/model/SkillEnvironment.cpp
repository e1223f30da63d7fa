/*
 * Builds the environments the application uses: the reveal-capable one extends the plain one, and
 * api() makes a server client on demand.
 */
#include "ui/skills/model/SkillEnvironment.h"

#include "library/ServerAddress.h"
#include "platform/FileRevealer.h"

SkillEnvironment SkillEnvironment::standard(QSettings &settings)
{
    SkillEnvironment environment;
    // Only the address is kept, so the caller's settings must outlive the environment.
    environment.settings = &settings;
    environment.apiBase = ServerAddress::configured();
    environment.client = ClientEnvironment::forThisUser();
    return environment;
}

SkillEnvironment SkillEnvironment::standard(QSettings &settings, FileRevealer &revealer)
{
    SkillEnvironment environment = standard(settings);
    // Captures the revealer by reference: it must outlive every copy of this environment.
    environment.reveal = [&revealer](const QString &path) { revealer.reveal({path}); };
    return environment;
}

std::optional<APIClient> SkillEnvironment::api() const
{
    if (!apiBase)
        return std::nullopt;
    return APIClient(*apiBase, client);
}
