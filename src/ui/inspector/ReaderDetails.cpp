/*
 * Wraps a ClipInspector in a column without margins and shows the clip it was given. It then
 * observes the store for that clip's id and shows each stored version again, building editing
 * afresh for each one. The observation is held in a unique_ptr member, so it is destroyed with the
 * widget.
 */
#include "ui/inspector/ReaderDetails.h"

#include "base/Log.h"
#include "store/Database.h"
#include "store/LibraryStore.h"
#include "ui/inspector/ClipInspector.h"

#include <QVBoxLayout>

ReaderDetails::ReaderDetails(const KitContext &kit, LibraryStore &store, const LibraryEdits &edits,
                             FilingRules &rules, const Clip &clip, QWidget *parent)
    : QWidget(parent)
    , m_edits(edits)
    , m_rules(rules)
    , m_inspector(new ClipInspector(kit, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_inspector);
    showClip(clip);
    m_observation = store.observe(
        clip.id, this,
        [this](const std::optional<Clip> &stored) {
            // An empty value leaves the clip shown last in place.
            if (stored)
                showClip(*stored);
        },
        // The form keeps the clip it last had.
        [](const DatabaseError &error) {
            qCWarning(Log::ui) << "details stopped following their clip:" << error.message();
        });
}

// Defined here, where DatabaseObservation is a complete type, as its unique_ptr member needs.
ReaderDetails::~ReaderDetails() = default;

void ReaderDetails::showClip(const Clip &clip)
{
    // Editing is built from the clip being shown, so it always matches the latest stored version.
    m_inspector->show(clip,
                      {.editing = ClipEditing::on(m_edits, m_rules, clip), .detailsOnly = true});
}

#include "moc_ReaderDetails.cpp"
