#pragma once

#include "skills/SkillImport.h"
#include "ui/skills/model/SkillParts.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

class LibraryStore;
class QSettings;

// The one-time offer to put the installed skills into the library, one clip per source.
// Synchronous but for the offer; nothing on disk is changed.
namespace SkillImporter {

// The source application of imported clips.
inline const QString sourceApp = QStringLiteral("quillmoor.skills-import");

// The import items of the installed skills whose text is not yet an undeleted clip; an
// item whose look-up fails stays in.
QList<SkillImport::Item> pending(LibraryStore &store);
// The same, for skills already listed.
QList<SkillImport::Item> pending(LibraryStore &store, const QList<InstalledSkill> &installed);
// The pending items, or nothing once the offer was answered, when none are pending or when
// they could not be listed. The answer is read at once; the items are listed on the thread
// pool, as each look-up may wait behind another read of the library.
QFuture<std::optional<QList<SkillImport::Item>>> offerOnce(LibraryStore &store,
                                                           const QSettings &settings);
// Stores one clip per item on the Skills shelf at the library's time, marks the offer
// answered, refreshes the model and wakes sync; the number of items stored.
int run(const QList<SkillImport::Item> &items, const SkillParts &library, QSettings &settings);
// "Not Now": the offer is answered without importing.
void decline(QSettings &settings);

} // namespace SkillImporter
