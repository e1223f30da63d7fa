/*
 * Builds the tab list of a divider strip from a table of counts keyed by special names and shelf
 * raw values, without drawing anything. library() puts all, pinned and the shelves in the leading
 * list and unsorted and agents in the trailing one. Optional tabs are dropped when their count is
 * missing, except for the current scope. shelves() lists all plus the shelves with counts passed
 * through unchanged. hitCounts() makes such a table from a list of clips.
 */
#include "ui/clipkit/model/DividerTabItems.h"

namespace {

using DividerTabItems::Counts;

// A missing key and a count below one are treated alike as no count, so the tab shows no number.
std::optional<int> positiveCount(const Counts &counts, const QString &key)
{
    const auto found = counts.constFind(key);
    if (found == counts.constEnd() || *found < 1)
        return std::nullopt;
    return *found;
}

// Unlike positiveCount(), a zero is kept. The result is absent only when there is no table or the
// key is missing.
std::optional<int> givenCount(const std::optional<Counts> &counts, const QString &key)
{
    if (!counts)
        return std::nullopt;
    const auto found = counts->constFind(key);
    return found == counts->constEnd() ? std::nullopt : std::optional(*found);
}

DividerTabItem itemOf(const LibraryScope &scope, const TabCap &cap, std::optional<int> count,
                      bool unread = false)
{
    return {scope, scope.title(), cap, count, unread};
}

} // namespace

namespace DividerTabItems {

LibraryItems library(const Counts &counts, const LibraryScope &current, bool hideEmpty)
{
    LibraryItems result;
    result.leading.append(itemOf(LibraryScope::all(), DividerTabItem::neutralCap(),
                                 positiveCount(counts, QStringLiteral("_all"))));
    const std::optional<int> pinned = positiveCount(counts, QStringLiteral("_pinned"));
    // The current scope always keeps its tab, so a selected tab does not vanish when its count
    // drops to zero.
    if (pinned || current == LibraryScope::pinned())
        result.leading.append(itemOf(LibraryScope::pinned(), DividerTabItem::quietCap(), pinned));
    // A missing "_unread" key reads as 0, so there is no dot. Only the Read shelf can carry the
    // dot.
    const bool unread = counts.value(QStringLiteral("_unread")) > 0;
    for (const Collection shelf : allCollections()) {
        const LibraryScope scope = LibraryScope::shelf(shelf);
        const std::optional<int> count = positiveCount(counts, rawText(shelf));
        if (hideEmpty && !count && current != scope)
            continue;
        result.leading.append(
            itemOf(scope, TabCap::of(shelf), count, shelf == Collection::Read && unread));
    }
    const std::optional<int> unsorted = positiveCount(counts, QStringLiteral("_unsorted"));
    if (unsorted || current == LibraryScope::unsorted())
        result.trailing.append(
            itemOf(LibraryScope::unsorted(), DividerTabItem::quietCap(), unsorted));
    const std::optional<int> agents = positiveCount(counts, QStringLiteral("_agents"));
    if (agents || current == LibraryScope::agents())
        result.trailing.append(itemOf(LibraryScope::agents(), DividerTabItem::quietCap(), agents));
    return result;
}

QList<DividerTabItem> shelves(const std::optional<Counts> &counts, bool hideEmpty)
{
    QList<DividerTabItem> result{itemOf(LibraryScope::all(), DividerTabItem::neutralCap(),
                                        givenCount(counts, QStringLiteral("_all")))};
    for (const Collection shelf : allCollections()) {
        const std::optional<int> count = givenCount(counts, rawText(shelf));
        // A missing count counts as empty here. With hideEmpty and no table at all, only the all
        // tab remains.
        if (hideEmpty && count.value_or(0) == 0)
            continue;
        result.append(itemOf(LibraryScope::shelf(shelf), TabCap::of(shelf), count));
    }
    return result;
}

Counts hitCounts(const QList<Clip> &clips)
{
    // For example, three clips with two on one shelf and one on none give "_all" 3 and that shelf
    // 2. No other keys are set.
    Counts counts{{QStringLiteral("_all"), int(clips.size())}};
    for (const Clip &clip : clips) {
        if (const std::optional<Collection> shelf = clip.shelf())
            ++counts[rawText(*shelf)];
    }
    return counts;
}

} // namespace DividerTabItems
