#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct CatalogueSkill
{
    QString name;
    QString path;
    std::optional<QString> description;
    std::optional<QString> treeSha;
    QStringList risks;
    std::optional<QString> folderHash; // of the newest version, as skill lock files record it
};

struct CatalogueRepository
{
    QString owner;
    QString repo;
    std::optional<QString> description;
    qint64 stars = 0;
    std::optional<QString> language;
    QString defaultBranch;
    QString ref;
    bool marketplace = false;
    QList<CatalogueSkill> skills;
};

// One installed skill a device asks about.
struct InstalledSkillQuery
{
    QString name;
    QString source;
    QString skillPath;
    QString folderHash;
};

struct AvailableUpdate
{
    QString name;
    QString owner;
    QString repo;
    QString path;
};

// The skill repositories the operator vouches for, read from a JSON file:
// {"repositories": [{"owner", "repo", "description"?, "stars", "language"?, "defaultBranch",
//   "ref", "marketplace", "skills": [{"name", "path", "description"?, "treeSha"?, "risks",
//   "folderHash"?}]}]}
class SkillCatalogue
{
public:
    SkillCatalogue() = default;

    // Nothing, with the reason in error, when the file is unreadable or malformed.
    static std::optional<SkillCatalogue> load(const QString &path, QString *error);
    static std::optional<SkillCatalogue> fromJson(const QByteArray &json, QString *error);

    // Owners and names compare without regard to case, as on GitHub.
    const CatalogueRepository *find(const QString &owner, const QString &repo) const;

    // The installed skills whose catalogue version differs from the installed folder.
    QList<AvailableUpdate> updatesFor(const QList<InstalledSkillQuery> &installed) const;

private:
    QList<CatalogueRepository> m_repositories;
};
