#pragma once

#include "store/ClipQuery.h"

// The statements of the search facets. A facet read holds the library's one connection, so
// neither statement may walk the whole table.
namespace FacetQuery {

// The tag lists of the newest clips, which are counted in memory.
SqlQuery recentTags(int clipLimit);
// The source applications, most frequent first.
SqlQuery sources(int limit);

} // namespace FacetQuery
