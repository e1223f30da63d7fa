#include "store/FacetQuery.h"

SqlQuery FacetQuery::recentTags(int clipLimit)
{
    return {QStringLiteral("SELECT COALESCE(userTags, tags) AS t FROM clip WHERE deletedAt IS NULL "
                           "ORDER BY createdAt DESC LIMIT ?"),
            {clipLimit}};
}

// The conditions are written as the sources facet index of the migrations writes them.
SqlQuery FacetQuery::sources(int limit)
{
    return {QStringLiteral("SELECT sourceApp FROM clip WHERE deletedAt IS NULL AND "
                           "sourceApp IS NOT NULL\n"
                           "GROUP BY sourceApp ORDER BY COUNT(*) DESC LIMIT ?"),
            {limit}};
}
