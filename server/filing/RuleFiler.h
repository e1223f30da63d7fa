#pragma once

#include "server/catalogue/SkillCatalogue.h"
#include "server/sync/ServerClip.h"

// Files one clip by fixed rules: the shelf from a learned site rule first, then from a
// catalogue repository, the clip's kind, its site and its words; a title, a summary and
// tags; the retention tier; and, for long texts, the reading fields. A clip with no
// content to file is marked "failed".
class RuleFiler
{
public:
    explicit RuleFiler(const SkillCatalogue &catalogue);

    // ruleCollection: the shelf the account's rule gives the clip's site, when there is one.
    Filing file(const PushedClip &clip, const std::optional<QString> &ruleCollection) const;

    static constexpr int wordsPerMinute = 200;
    static constexpr int longTextWords = 150;

private:
    std::optional<SkillRepoRef> catalogueRepository(const PushedClip &clip) const;

    const SkillCatalogue &m_catalogue;
};
