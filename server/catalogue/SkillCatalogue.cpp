/*
 * Reads the operator's catalogue of skill repositories from JSON and compares installed skills
 * against it to find updates. load reads the file and passes the bytes to fromJson, which checks
 * the top-level shape and then reads each repository with repositoryOf and skillOf. Those readers
 * throw Malformed at the first bad field, and fromJson turns that into its error text, so a
 * catalogue is either read whole or not at all. updatesFor turns each query's source into an owner
 * and a repository, finds that repository without regard to case, and compares folder hashes of
 * the skill kept in the same folder.
 */
#include "server/catalogue/SkillCatalogue.h"

#include "server/core/HttpReply.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Thrown by the readers below at the first invalid field; fromJson catches it and hands its reason
// to the caller as the error.
struct Malformed
{
    QString reason;
};

// A required field: a missing key, a value of another type and an empty string all throw.
QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty())
        throw Malformed{QStringLiteral("\"%1\" must be non-empty text").arg(key)};
    return value.toString();
}

// An absent or null key gives nothing, and any other non-string value throws; unlike text(), an
// empty string is kept.
std::optional<QString> optionalText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw Malformed{QStringLiteral("\"%1\" must be text").arg(key)};
    return value.toString();
}

CatalogueSkill skillOf(const QJsonObject &object)
{
    // The values follow CatalogueSkill's field order; the empty braces are the risks, filled in
    // below.
    CatalogueSkill skill{text(object, "name"),
                         text(object, "path"),
                         optionalText(object, "description"),
                         optionalText(object, "treeSha"),
                         {},
                         optionalText(object, "folderHash")};
    // The risks list itself must be present, but each entry is read with toString, so an entry
    // that is not text becomes an empty string instead of an error.
    const QJsonValue risks = object.value(QLatin1String("risks"));
    if (!risks.isArray())
        throw Malformed{QStringLiteral("\"risks\" must be a list")};
    for (const QJsonValue &risk : risks.toArray())
        skill.risks.append(risk.toString());
    return skill;
}

CatalogueRepository repositoryOf(const QJsonObject &object)
{
    CatalogueRepository repository;
    repository.owner = text(object, "owner");
    repository.repo = text(object, "repo");
    // Owner and repository must pass the same name check as request paths, so values such as "."
    // or "a/b" reject the whole catalogue.
    if (!HttpReply::isSafeName(repository.owner) || !HttpReply::isSafeName(repository.repo))
        throw Malformed{QStringLiteral("\"owner\" and \"repo\" must be GitHub names")};
    repository.description = optionalText(object, "description");
    // Stars and marketplace are not checked: a missing key or a value of another type reads as 0
    // or false.
    repository.stars = object.value(QLatin1String("stars")).toInteger();
    repository.language = optionalText(object, "language");
    repository.defaultBranch = text(object, "defaultBranch");
    repository.ref = text(object, "ref");
    repository.marketplace = object.value(QLatin1String("marketplace")).toBool();
    // A missing or non-list "skills" gives no skills; an entry that is not an object reads as an
    // empty object and then throws on its "name".
    for (const QJsonValue &skill : object.value(QLatin1String("skills")).toArray())
        repository.skills.append(skillOf(skill.toObject()));
    return repository;
}

// "owner/repo", or a GitHub address of the repository.
std::optional<std::pair<QString, QString>> repositoryOfSource(const QString &source)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(?:https?://(?:www\.)?github\.com/)?([A-Za-z0-9._-]+)/([A-Za-z0-9._-]+?)(?:\.git)?/?$)"));
    const QRegularExpressionMatch match = form.match(source.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair(match.captured(1), match.captured(2));
}

// A skill's folder, whether given as the folder or as its SKILL.md.
QString folderOf(QString path)
{
    // "skills/pdf/SKILL.md" loses its last 9 characters and becomes "skills/pdf"; a bare
    // "SKILL.md" becomes "", the repository's root. Trimming the slashes then makes "/skills/pdf/"
    // equal "skills/pdf".
    if (path.endsWith(QLatin1String("/SKILL.md")))
        path.chop(9);
    else if (path == QLatin1String("SKILL.md"))
        path.clear();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

} // namespace

std::optional<SkillCatalogue> SkillCatalogue::load(const QString &path, QString *error)
{
    QFile file(path);
    // The error pointer is written without a check, so callers must pass one.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    return fromJson(file.readAll(), error);
}

std::optional<SkillCatalogue> SkillCatalogue::fromJson(const QByteArray &json, QString *error)
{
    // Text that is not JSON gives a null document, which is not an object, so it is reported the
    // same way as a wrong shape.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject() || !document.object().value(QLatin1String("repositories")).isArray()) {
        *error = QStringLiteral("the catalogue must be an object with a \"repositories\" list");
        return std::nullopt;
    }
    SkillCatalogue catalogue;
    // The partly filled catalogue is dropped if any repository throws.
    try {
        for (const QJsonValue &entry :
             document.object().value(QLatin1String("repositories")).toArray())
            catalogue.m_repositories.append(repositoryOf(entry.toObject()));
    } catch (const Malformed &malformed) {
        *error = malformed.reason;
        return std::nullopt;
    }
    return catalogue;
}

const CatalogueRepository *SkillCatalogue::find(const QString &owner, const QString &repo) const
{
    // A linear scan in which the first match wins; the pointer returned refers into m_repositories
    // and lasts as long as the catalogue.
    for (const CatalogueRepository &repository : m_repositories) {
        if (repository.owner.compare(owner, Qt::CaseInsensitive) == 0 &&
            repository.repo.compare(repo, Qt::CaseInsensitive) == 0)
            return &repository;
    }
    return nullptr;
}

QList<AvailableUpdate> SkillCatalogue::updatesFor(const QList<InstalledSkillQuery> &installed) const
{
    QList<AvailableUpdate> updates;
    for (const InstalledSkillQuery &query : installed) {
        // A source that is not a GitHub repository, or a repository the catalogue lacks, is
        // skipped without a note.
        const auto source = repositoryOfSource(query.source);
        const CatalogueRepository *repository =
            source ? find(source->first, source->second) : nullptr;
        if (!repository)
            continue;
        for (const CatalogueSkill &skill : repository->skills) {
            // Only the first catalogue skill in the same folder is considered, because of the
            // break below.
            if (folderOf(skill.path) != folderOf(query.skillPath))
                continue;
            // An update is reported only when the catalogue has a hash and it differs; it carries
            // the catalogue's spelling of owner and repository and the catalogue's path.
            if (skill.folderHash && *skill.folderHash != query.folderHash)
                updates.append({query.name, repository->owner, repository->repo, skill.path});
            break;
        }
    }
    return updates;
}
