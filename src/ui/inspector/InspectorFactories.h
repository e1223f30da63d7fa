#pragma once

#include <functional>

class FilingRules;
class LibraryEdits;
class LibraryStore;
class QWidget;
struct Clip;
struct KitContext;

// The inspector as each host outside the library window builds it.
namespace InspectorFactories {

// The quick panel's preview: compact, with neither actions nor edits; a fresh inspector for
// every clip, so nothing carries over from one showing to the next.
std::function<QWidget *(const Clip &clip, QWidget *parent)>
quickPanelPreview(const KitContext &kit);
// The reader's details: the shelf line, note and facts, editable, following the stored clip.
std::function<QWidget *(const Clip &clip)> readerDetails(const KitContext &kit, LibraryStore &store,
                                                         const LibraryEdits &edits,
                                                         FilingRules &rules);
// The snapshot gallery's picture of a saved page with its digest, 420 wide on paper.
QWidget *digestSample(const KitContext &kit);

} // namespace InspectorFactories
