/*
 * Compares the skills installed under the home folder with the library and stores the missing ones
 * as clips. pending() turns the installer's inventory into import items and keeps those whose text
 * hash the store lacks; offerOnce() runs that on the thread pool unless the settings say the offer
 * was answered. run() stores the accepted items and decline() only records the answer; both set
 * the same flag, so later offerOnce() calls return nothing at once.
 */
#include "ui/skills/model/SkillImporter.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "clips/ContentHash.h"
#include "clips/CopyEvent.h"
#include "clips/Intake.h"
#include "library/LibraryLists.h"
#include "skills/AgentTable.h"
#include "skills/HomeLocator.h"
#include "skills/SkillInstaller.h"
#include "store/LibraryStore.h"
#include "sync/SyncEngine.h"
#include "ui/skills/model/EngineJob.h"
#include "ui/skills/model/SkillSettings.h"

namespace SkillImporter {

namespace {

// An item whose look-up fails is offered rather than hidden.
bool inLibrary(LibraryStore &store, const SkillImport::Item &item)
{
    try {
        // Matched by the hash of the item's full text, so a skill whose text differs from its
        // stored clip counts as new.
        return store.contains(ContentHash::ofText(item.text));
    } catch (const std::exception &error) {
        qCWarning(Log::skills, "import look-up failed: %s", error.what());
        return false;
    }
}

bool store(const SkillImport::Item &item, const SkillParts &library)
{
    const CopyEvent event{.text = item.text, .sourceApp = sourceApp, .at = library.clock.now()};
    std::optional<Clip> clip = Intake::clip(event);
    // Intake may refuse the text; such an item is counted as not stored.
    if (!clip)
        return false;
    clip->userCollection = Collection::Skills;
    return logged("import", [&] { library.store.ingest(*clip); });
}

} // namespace

QList<SkillImport::Item> pending(LibraryStore &store)
{
    const SkillInstaller installer(HomeLocator::realHome(), AgentTable::bundled());
    return pending(store, installer.inventory());
}

QList<SkillImport::Item> pending(LibraryStore &store, const QList<InstalledSkill> &installed)
{
    QList<SkillImport::Item> items;
    for (const SkillImport::Item &item : SkillImport::items(installed)) {
        if (!inLibrary(store, item))
            items.append(item);
    }
    return items;
}

QFuture<std::optional<QList<SkillImport::Item>>> offerOnce(LibraryStore &store,
                                                           const QSettings &settings)
{
    using Offer = std::optional<QList<SkillImport::Item>>;
    if (SkillSettings::importOffered(settings))
        return QtFuture::makeReadyFuture(Offer());
    // The store is captured by address, so it must outlive the job; an empty listing and a failed
    // one both end as nothing, the latter with a warning.
    return EngineJob::compute<QList<SkillImport::Item>>(
               [store = &store] { return pending(*store); })
        .then([](const EngineJob::Outcome<QList<SkillImport::Item>> &listed) -> Offer {
            if (!listed.value) {
                qCWarning(Log::skills, "import offer not listed: %s", qUtf8Printable(listed.error));
                return std::nullopt;
            }
            if (listed.value->isEmpty())
                return std::nullopt;
            return *listed.value;
        });
}

int run(const QList<SkillImport::Item> &items, const SkillParts &library, QSettings &settings)
{
    int stored = 0;
    for (const SkillImport::Item &item : items)
        stored += store(item, library) ? 1 : 0;
    // Marked answered even when some items failed to store, so the offer is not repeated.
    SkillSettings::setImportOffered(settings);
    library.lists.refresh();
    if (library.sync)
        library.sync->nudge();
    return stored;
}

void decline(QSettings &settings)
{
    SkillSettings::setImportOffered(settings);
}

} // namespace SkillImporter
