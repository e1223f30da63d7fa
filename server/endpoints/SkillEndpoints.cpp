/*
 * Serves the skill catalogue over two routes. Repository lookup needs no bearer token; update
 * checks need one. For a lookup, the two helpers turn a CatalogueRepository into an "info" object
 * and a "skills" object, leaving out any optional text that is absent. For updates, the posted
 * "installed" entries become InstalledSkillQuery values, and the catalogue's AvailableUpdate list
 * is echoed back.
 */
#include "server/endpoints/SkillEndpoints.h"

#include "server/core/HttpReply.h"
#include "server/core/Routes.h"

#include <QJsonArray>

using HttpReply::Failure;
using HttpReply::Status;

namespace {

// An absent value leaves the key out rather than writing null.
void putText(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

QJsonObject infoOf(const CatalogueRepository &repository)
{
    QJsonObject info{{QStringLiteral("owner"), repository.owner},
                     {QStringLiteral("repo"), repository.repo},
                     {QStringLiteral("stars"), QJsonValue(repository.stars)},
                     {QStringLiteral("defaultBranch"), repository.defaultBranch}};
    putText(info, "description", repository.description);
    putText(info, "language", repository.language);
    return info;
}

// Builds the repository's owner, repo, ref and marketplace, plus one entry per skill with its
// name, path and risk list.
QJsonObject skillsOf(const CatalogueRepository &repository)
{
    QJsonArray skills;
    for (const CatalogueSkill &skill : repository.skills) {
        QJsonObject entry{{QStringLiteral("name"), skill.name},
                          {QStringLiteral("path"), skill.path},
                          {QStringLiteral("risks"), QJsonArray::fromStringList(skill.risks)}};
        putText(entry, "description", skill.description);
        putText(entry, "treeSha", skill.treeSha);
        skills.append(entry);
    }
    return {{QStringLiteral("owner"), repository.owner},
            {QStringLiteral("repo"), repository.repo},
            {QStringLiteral("ref"), repository.ref},
            {QStringLiteral("marketplace"), repository.marketplace},
            {QStringLiteral("skills"), skills}};
}

} // namespace

SkillEndpoints::SkillEndpoints(const BearerAuth &auth, const SkillCatalogue &catalogue)
    : m_auth(auth)
    , m_catalogue(catalogue)
{}

void SkillEndpoints::addRoutes(HttpRouter &router)
{
    router.add(Routes::skillUpdates,
               [this](const HttpRequest &request) { return updates(request); });
    router.add(Routes::skillRepository, [this](const HttpRequest &request) {
        // The route's first two captured arguments are taken as owner and repo.
        return repository(request.arguments.at(0), request.arguments.at(1));
    });
}

HttpAnswer SkillEndpoints::repository(const QString &owner, const QString &repo) const
{
    // The names are checked before any lookup, so a malformed name gets 400 rather than 404.
    if (!HttpReply::isSafeName(owner) || !HttpReply::isSafeName(repo))
        throw Failure(Status::BadRequest, QStringLiteral("not a repository name"));
    // find gives a null pointer for a repository the catalogue does not hold.
    const CatalogueRepository *repository = m_catalogue.find(owner, repo);
    if (!repository)
        throw Failure(Status::NotFound, QStringLiteral("unknown repository"));
    // The answer is an object of the form {"info": …, "skills": {owner, repo, ref, marketplace,
    // skills}}.
    return HttpReply::json({{QStringLiteral("info"), infoOf(*repository)},
                            {QStringLiteral("skills"), skillsOf(*repository)}});
}

HttpAnswer SkillEndpoints::updates(const HttpRequest &request) const
{
    m_auth.require(request);
    const QJsonArray installed = HttpReply::requiredArray(
        HttpReply::objectBody(request, Routes::skillUpdates), QStringLiteral("installed"));
    // The count is checked before any entry is read, so 1001 entries get 413 without being parsed.
    if (installed.size() > maxQueries)
        throw Failure(Status::PayloadTooLarge, QStringLiteral("too many skills in one query"));
    QList<InstalledSkillQuery> queries;
    for (const QJsonValue &value : installed) {
        // One non-object entry fails the whole request.
        if (!value.isObject())
            throw Failure(Status::BadRequest, QStringLiteral("\"installed\" holds objects"));
        const QJsonObject query = value.toObject();
        // Each entry is read into name, source, skillPath and folderHash, in that order, through
        // requiredText.
        queries.append({HttpReply::requiredText(query, QStringLiteral("name")),
                        HttpReply::requiredText(query, QStringLiteral("source")),
                        HttpReply::requiredText(query, QStringLiteral("skillPath")),
                        HttpReply::requiredText(query, QStringLiteral("folderHash"))});
    }
    QJsonArray updates;
    // The list holds only what the catalogue reports as updatable, each named by skill, owner,
    // repo and path.
    for (const AvailableUpdate &update : m_catalogue.updatesFor(queries)) {
        updates.append(QJsonObject{{QStringLiteral("name"), update.name},
                                   {QStringLiteral("owner"), update.owner},
                                   {QStringLiteral("repo"), update.repo},
                                   {QStringLiteral("path"), update.path}});
    }
    return HttpReply::json({{QStringLiteral("updates"), updates}});
}
