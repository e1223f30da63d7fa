#pragma once

#include <QHashFunctions>
#include <QString>

// The GitHub repository of a skills collection that a link clip points to.
struct SkillRepoRef
{
    QString owner;
    QString repo;

    // How lists and sheets identify a reference.
    QString id() const { return owner + QLatin1Char('/') + repo; }

    friend bool operator==(const SkillRepoRef &, const SkillRepoRef &) = default;
    friend size_t qHash(const SkillRepoRef &ref, size_t seed = 0)
    {
        return qHashMulti(seed, ref.owner, ref.repo);
    }
};
