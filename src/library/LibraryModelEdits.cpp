/*
 * Applies local edits and copies to the library store, and then wakes sync, if there is one, so
 * the server hears of each change. A copy becomes a clip through Intake. Its image is stored
 * first, so the clip carries the image URL. An image clip is then read for text by a coroutine,
 * which writes the result back into the stored clip. Shelf and tag choices are kept as user
 * overrides, and an override is cleared when it equals the clip's own value. Pending image text is
 * read one image at a time, and reading stops if the model is destroyed.
 */
#include "clips/Intake.h"
#include "clips/Log.h"
#include "clips/SensitiveDetector.h"
#include "library/ImageText.h"
#include "library/LibraryModel.h"
#include "platform/TextRecognizer.h"
#include "store/DatabaseError.h"
#include "store/LibraryStore.h"
#include "sync/SyncEngine.h"

#include <QPointer>
#include <QUrl>

namespace {

// Trims only spaces and tabs at each end, drops tags left empty, and keeps the first of any
// duplicates in order. Duplicates are compared case-sensitively: {" a ", "a", "\tb"} gives {"a",
// "b"}.
QStringList normalisedTags(const QStringList &tags)
{
    QStringList normalised;
    for (const QString &tag : tags) {
        qsizetype begin = 0;
        qsizetype end = tag.size();
        while (begin < end && (tag[begin] == u' ' || tag[begin] == u'\t'))
            ++begin;
        while (end > begin && (tag[end - 1] == u' ' || tag[end - 1] == u'\t'))
            --end;
        const QString trimmed = tag.sliced(begin, end - begin);
        if (!trimmed.isEmpty() && !normalised.contains(trimmed))
            normalised.append(trimmed);
    }
    return normalised;
}

} // namespace

void LibraryModel::nudge()
{
    if (m_sync)
        m_sync->nudge();
}

void LibraryModel::ingest(const CopyEvent &event)
{
    std::optional<Clip> clip = Intake::clip(event);
    // A copy that Intake turns into no clip is dropped with no store write and no nudge.
    if (!clip)
        return;
    if (event.image)
        clip->imageURL = m_images.store(clip->contentHash, *event.image);
    const std::optional<Clip> stored = logged("ingest", [&] { return m_store.ingest(*clip); });
    // Rich content is saved only for a stored clip that is neither sensitive nor an image or file.
    // It is keyed by the id the store returned.
    if (stored && event.rich && !stored->sensitive && stored->kind != ClipKind::Image &&
        stored->kind != ClipKind::File)
        logged("rich", [&] { m_store.saveRich(*event.rich, stored->id); });
    // A secret copy never wakes sync.
    if (!clip->sensitive)
        nudge();
    // Text is read from the stored clip, because the later update needs its id. The task is not
    // awaited, so ingest returns before recognition ends.
    if (stored && stored->kind == ClipKind::Image)
        readImageText(*stored);
}

void LibraryModel::edit(const Clip &clip, const std::function<void(Clip &)> &mutation)
{
    logged("update", [&] { m_store.update(clip.id, mutation); });
    nudge();
}

void LibraryModel::keep(const Clip &clip)
{
    edit(clip, [](Clip &stored) {
        stored.kept = true;
        stored.expiresAt.reset();
    });
}

void LibraryModel::deleteClip(const Clip &clip)
{
    logged("delete", [&] { m_store.deleteClip(clip.id); });
    nudge();
}

void LibraryModel::togglePin(const Clip &clip)
{
    logged("pin",
           [&] { m_store.update(clip.id, [](Clip &stored) { stored.pinned = !stored.pinned; }); });
    nudge();
}

void LibraryModel::setRead(const Clip &clip, bool read)
{
    const QDateTime now = m_environment.now();
    // Marking read keeps an earlier read time rather than moving it to now. Marking unread clears
    // it.
    edit(clip, [read, now](Clip &stored) {
        if (!read)
            stored.readAt.reset();
        else if (!stored.readAt)
            stored.readAt = now;
    });
}

void LibraryModel::setShelf(const Clip &clip, std::optional<Collection> shelf)
{
    edit(clip, [shelf](Clip &stored) {
        // The shelf the server chose means following the server's filing again.
        if (!shelf || stored.collection == shelf)
            stored.userCollection.reset();
        else
            stored.userCollection = shelf;
    });
}

void LibraryModel::setTags(const Clip &clip, const std::optional<QStringList> &tags)
{
    const std::optional<QStringList> normalised =
        tags ? std::optional(normalisedTags(*tags)) : std::nullopt;
    // Tags that equal the clip's own tags once normalised clear the override rather than storing a
    // copy. For example, [" x "] against ["x"] clears it.
    edit(clip, [normalised](Clip &stored) {
        if (!normalised || *normalised == stored.tags)
            stored.userTags.reset();
        else
            stored.userTags = normalised;
    });
}

void LibraryModel::setNote(const Clip &clip, const QString &note)
{
    const QString trimmed = note.trimmed();
    edit(clip, [trimmed](Clip &stored) {
        // A note of only whitespace removes the note.
        stored.note = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    });
}

void LibraryModel::eraseHistory()
{
    logged("erase", [&] { m_store.eraseHistory(); });
    m_images.removeAll();
    refresh();
}

Task<void> LibraryModel::readImageText(Clip clip)
{
    // Returns early for a clip that is not an image, for text ImageText already counts as read,
    // and for a clip with no image URL.
    if (clip.kind != ClipKind::Image || ImageText::hasBeenRead(clip.text) || !clip.imageURL)
        co_return;
    // Pictures that exist only on the server wait until they are downloaded.
    const QUrl url(*clip.imageURL, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !m_environment.recognizer)
        co_return;
    // The guard detects whether the model was destroyed while recognition was awaited; after that,
    // no member may be touched.
    const QPointer<LibraryModel> self(this);
    QString recognised;
    try {
        recognised = co_await m_environment.recognizer->recognize(url.toLocalFile());
    } catch (const std::exception &) {
        // Recognition never fails: nothing read is empty text.
    }
    if (!self)
        co_return;
    // Capping comes before the secret check and the count, so both see the text that will be
    // stored.
    recognised = ImageText::capped(recognised);
    const std::optional<SensitiveReason> secret =
        recognised.isEmpty() ? std::nullopt : SensitiveDetector::detect(recognised, {});
    const bool fileable = ImageText::characterCount(recognised) > ImageText::fileableAfter;
    logged("update", [&] {
        m_store.update(clip.id, [&](Clip &stored) {
            // Annotates the store's current text, not the copy taken when the task began.
            stored.text = ImageText::annotated(stored.text, recognised);
            // A secret drawn in a picture makes the clip secret: it stays on this computer
            // and is purged like every secret.
            if (secret) {
                stored.sensitive = secret;
                stored.aiState = AIState::LocalOnly;
            } else if (fileable) {
                stored.aiState = AIState::Pending;
            }
        });
    });
    // Only text long enough to file, and not secret, wakes sync, so a secret result stays local.
    if (fileable && !secret)
        nudge();
}

void LibraryModel::readPendingImageText()
{
    readPendingImageTextNow();
}

Task<void> LibraryModel::readPendingImageTextNow()
{
    QList<Clip> waiting;
    // A store error leaves the list empty, so nothing is read this time.
    try {
        waiting = m_store.imagesAwaitingText(pendingImageLimit);
    } catch (const DatabaseError &) {
    }
    const QPointer<LibraryModel> self(this);
    for (const Clip &clip : waiting) {
        // Images are read one after another. Each await may outlive the model, which is why the
        // guard is checked after each one.
        co_await readImageText(clip);
        if (!self)
            co_return;
    }
}
