#pragma once

#include "clips/Clip.h"
#include "library/LibraryScope.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The colour of a divider tab's cap, named by what the tab stands for; the clip kit picks
// the colour when it paints.
struct TabCap
{
    enum class Tone { Neutral, Quiet, Shelf };

    Tone tone = Tone::Neutral;
    // The shelf whose colour a Shelf cap wears.
    Collection shelf{};

    static TabCap of(Collection shelf) { return {Tone::Shelf, shelf}; }

    friend bool operator==(const TabCap &, const TabCap &) = default;
};

// One scope tab of a divider strip: its title, cap, an optional count and an optional unread
// dot.
struct DividerTabItem
{
    LibraryScope scope;
    QString title;
    TabCap cap;
    std::optional<int> count;
    bool unread = false;

    static TabCap neutralCap() { return {TabCap::Tone::Neutral}; }
    static TabCap quietCap() { return {TabCap::Tone::Quiet}; }

    friend bool operator==(const DividerTabItem &, const DividerTabItem &) = default;
};

// Which tabs a strip shows, from counts, without drawing them.
namespace DividerTabItems {

// Counts by "_all", "_pinned", "_unsorted", "_agents", "_unread" and shelf raw values.
using Counts = QHash<QString, int>;

struct LibraryItems
{
    QList<DividerTabItem> leading;
    QList<DividerTabItem> trailing;
};

// The library window's tabs from the library's counts.
LibraryItems library(const Counts &counts, const LibraryScope &current, bool hideEmpty);
// All clips and the shelves, counts shown as given.
QList<DividerTabItem> shelves(const std::optional<Counts> &counts, bool hideEmpty);
// A list of clips counted in the same keys.
Counts hitCounts(const QList<Clip> &clips);

} // namespace DividerTabItems
