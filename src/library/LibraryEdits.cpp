/*
 * Carries out each local change to the library against the store. storeCopy turns a copy event
 * into a clip and writes its picture and rich text. The edit methods rewrite one stored clip
 * through a mutation. Each write runs inside logged, and its result is tested where the next step
 * depends on the write. nudge then wakes the sync engine when there is one. A user override of
 * tags or shelf is cleared when it matches what the stored clip already holds.
 */
#include "library/LibraryEdits.h"

#include "base/Log.h"
#include "clips/Intake.h"
#include "library/ImageFolder.h"
#include "present/TextHelpers.h"
#include "store/LibraryStore.h"
#include "sync/SyncEngine.h"

namespace {

// Keeps each tag after trimSpacesAndTabs, in the order first met, and drops empty tags and
// repeats. contains compares case-sensitively, so "Work" and "work" both stay.
QStringList normalisedTags(const QStringList &tags)
{
    QStringList normalised;
    for (const QString &tag : tags) {
        const QString trimmed = trimSpacesAndTabs(tag);
        if (!trimmed.isEmpty() && !normalised.contains(trimmed))
            normalised.append(trimmed);
    }
    return normalised;
}

} // namespace

LibraryEdits::LibraryEdits(LibraryStore &store, const ImageFolder &images, SyncEngine *sync,
                           Clock &clock)
    : m_store(store)
    , m_images(images)
    , m_sync(sync)
    , m_clock(clock)
{}

void LibraryEdits::nudge() const
{
    // A library built without a sync engine skips the wake-up, and the edits still reach the
    // store.
    if (m_sync)
        m_sync->nudge();
}

std::optional<Clip> LibraryEdits::storeCopy(const CopyEvent &event) const
{
    std::optional<Clip> clip = Intake::clip(event);
    if (!clip)
        return std::nullopt;
    // The picture file is written before the clip, so imageURL already names it when the store
    // takes the clip.
    if (event.image)
        clip->imageURL = m_images.store(clip->contentHash, *event.image);
    const std::optional<Clip> stored = logged("ingest", [&] { return m_store.ingest(*clip); });
    // The last clip of this picture may have been deleted, and the file with it, between the
    // write of the file and the store's; now that a clip names it, it stays.
    if (event.image && stored)
        m_images.store(clip->contentHash, *event.image);
    // Rich text is saved under the identifier the store gave. It is saved only for a stored clip
    // that is not sensitive and is neither an image nor a file.
    if (stored && event.rich && !stored->sensitive && stored->kind != ClipKind::Image &&
        stored->kind != ClipKind::File)
        logged("rich", [&] { m_store.saveRich(*event.rich, stored->id); });
    // A secret copy never wakes sync.
    if (!clip->sensitive)
        nudge();
    return stored;
}

void LibraryEdits::edit(const Clip &clip, const std::function<void(Clip &)> &mutation) const
{
    logged("update", [&] { m_store.update(clip.id, mutation); });
    nudge();
}

void LibraryEdits::keep(const Clip &clip) const
{
    edit(clip, [](Clip &stored) {
        stored.kept = true;
        stored.expiresAt.reset();
    });
}

void LibraryEdits::deleteClip(const Clip &clip) const
{
    logged("delete", [&] { m_store.deleteClip(clip.id); });
    nudge();
}

void LibraryEdits::togglePin(const Clip &clip) const
{
    logged("pin",
           [&] { m_store.update(clip.id, [](Clip &stored) { stored.pinned = !stored.pinned; }); });
    nudge();
}

void LibraryEdits::setRead(const Clip &clip, bool read) const
{
    // The time is read once, outside the mutation. Marking a clip read again keeps its first
    // readAt.
    const QDateTime now = m_clock.now();
    edit(clip, [read, now](Clip &stored) {
        if (!read)
            stored.readAt.reset();
        else if (!stored.readAt)
            stored.readAt = now;
    });
}

void LibraryEdits::setShelf(const Clip &clip, std::optional<Collection> shelf) const
{
    edit(clip, [shelf](Clip &stored) {
        // The shelf the server chose means following the server's filing again.
        if (!shelf || stored.collection == shelf)
            stored.userCollection.reset();
        else
            stored.userCollection = shelf;
    });
}

void LibraryEdits::setTags(const Clip &clip, const std::optional<QStringList> &tags) const
{
    const std::optional<QStringList> normalised =
        tags ? std::optional(normalisedTags(*tags)) : std::nullopt;
    edit(clip, [normalised](Clip &stored) {
        // Example: stored tags ["work"] and input ["work", "work"] normalise to ["work"], which
        // equals them, so userTags is cleared and the clip follows its own tags again. An input of
        // nullopt clears it too.
        if (!normalised || *normalised == stored.tags)
            stored.userTags.reset();
        else
            stored.userTags = normalised;
    });
}

void LibraryEdits::setNote(const Clip &clip, const QString &note) const
{
    // A note of only whitespace becomes no note at all.
    const QString trimmed = note.trimmed();
    edit(clip, [trimmed](Clip &stored) {
        stored.note = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    });
}

bool LibraryEdits::eraseHistory() const
{
    // Clips that stay must keep their pictures.
    const bool erased = logged("erase", [&] { m_store.eraseHistory(); });
    if (erased)
        m_images.removeAll();
    return erased;
}
