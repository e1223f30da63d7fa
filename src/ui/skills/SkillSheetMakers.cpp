/*
 * Builds the two sheet makers the library window asks for. The import offer chains a one-time
 * lookup into a future. That future yields either an empty maker or one that builds the import
 * sheet. The install sheet calls the environment factory on every request, and it builds a model
 * and view only when that environment yields an API client.
 */
#include "ui/skills/SkillSheetMakers.h"

#include "base/Log.h"
#include "ui/skills/SkillImportSheet.h"
#include "ui/skills/SkillInstallView.h"
#include "ui/skills/model/SkillImporter.h"
#include "ui/skills/model/SkillInstallModel.h"

namespace SkillSheetMakers {

ImportOffer importOffer(SkillParts library, QSettings &settings)
{
    return [library, &settings](LibraryStore &store) {
        return SkillImporter::offerOnce(store, settings)
            .then([library, &settings](const std::optional<QList<SkillImport::Item>> &items) {
                // An absent list gives a default-constructed, empty std::function, which the
                // caller reads as no sheet to show.
                if (!items)
                    return SheetMaker();
                // The item list is copied into the maker, so the maker can run after the future's
                // value is gone; settings is captured by reference and must outlive both the offer
                // and the maker.
                return SheetMaker([library, &settings, items = *items](QWidget *parent) {
                    return new SkillImportSheet(items, library, settings, parent);
                });
            });
    };
}

InstallSheet installSheet(std::function<SkillEnvironment()> environment)
{
    return [environment = std::move(environment)](const SkillRepoRef &repo,
                                                  QWidget *parent) -> QDialog * {
        // A new environment per request means each sheet sees the server and tools of that moment,
        // not of when installSheet was called.
        SkillEnvironment made = environment();
        std::optional<APIClient> api = made.api();
        if (!api) {
            qCInfo(Log::ui, "no server, so no install sheet for %s/%s", qUtf8Printable(repo.owner),
                   qUtf8Printable(repo.repo));
            return nullptr;
        }
        // The client is moved out of the environment first and the environment itself after, so
        // the model owns both.
        auto model = std::make_shared<SkillInstallModel>(repo, std::move(*api), std::move(made));
        return new SkillInstallView(std::move(model), parent);
    };
}

} // namespace SkillSheetMakers
