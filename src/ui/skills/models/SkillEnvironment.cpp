/*
 * Builds the skills screens' environment from the app settings. It gives a server client only when
 * an API base is configured.
 */
#include "ui/skills/models/SkillEnvironment.h"

#include "library/LibraryModel.h"

SkillEnvironment SkillEnvironment::standard(QSettings &settings)
{
    SkillEnvironment environment;
    environment.settings = &settings;
    environment.apiBase = LibraryModel::configuredAPIBase();
    environment.client = ClientEnvironment::forThisUser();
    return environment;
}

std::optional<APIClient> SkillEnvironment::api() const
{
    if (!apiBase)
        return std::nullopt;
    return APIClient(*apiBase, client);
}
