#pragma once

#include <QString>

#include <optional>

// Where one skill comes from: a folder of a GitHub repository at a ref.
struct SkillSource
{
    QString owner;
    QString repo;
    QString ref;  // carried for the caller; installation does not use it
    QString path; // "/"-separated inside the repository; "" for the repository root
    QString name; // the folder name in the canonical folder, and the lock file key
    std::optional<QString> treeSha;

    // The repository's page on GitHub's web host.
    static QString repositoryAddress(const QString &owner, const QString &repo)
    {
        return QStringLiteral("https://github.com/") + owner + u'/' + repo;
    }

    friend bool operator==(const SkillSource &, const SkillSource &) = default;
};
