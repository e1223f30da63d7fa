#pragma once

#include "base/Clock.h"
#include "clips/Clip.h"
#include "clips/CopyEvent.h"

#include <QStringList>

#include <functional>
#include <optional>

class ImageFolder;
class LibraryStore;
class SyncEngine;

// The changes made to the library from this computer: storing a copy, the edits of the
// screens and erasing the history. Each store write is logged on failure and not passed
// on; each local change wakes sync. A clip argument counts only by its identifier.
class LibraryEdits
{
public:
    // sync may be null: a library without a server.
    LibraryEdits(LibraryStore &store, const ImageFolder &images, SyncEngine *sync, Clock &clock);

    // Intake, picture file, store write and rich text; gives the clip as stored. Safe on any
    // thread, one copy at a time.
    std::optional<Clip> storeCopy(const CopyEvent &event) const;

    void keep(const Clip &clip) const;
    void deleteClip(const Clip &clip) const;
    void togglePin(const Clip &clip) const;
    void setRead(const Clip &clip, bool read) const;
    void setShelf(const Clip &clip, std::optional<Collection> shelf) const;
    void setTags(const Clip &clip, const std::optional<QStringList> &tags) const;
    void setNote(const Clip &clip, const QString &note) const;
    // Gives whether the clips are gone.
    bool eraseHistory() const;

    // Wakes sync so that a local change is pushed soon.
    void nudge() const;

private:
    void edit(const Clip &clip, const std::function<void(Clip &)> &mutation) const;

    LibraryStore &m_store;
    const ImageFolder &m_images;
    SyncEngine *m_sync;
    Clock &m_clock;
};
