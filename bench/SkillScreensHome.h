#pragma once

#include "library/LibraryModel.h"
#include "store/LibraryStore.h"
#include "ui/skills/model/SkillEnvironment.h"
#include "ui/skills/model/SkillParts.h"

#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

// A library with its settings, and skills installed in the real home (HOME is a temporary
// folder) for two detected tools: "skill-000" on, spread over the repositories
// "acme/pack-0" on, each with a description.
class SkillScreensHome
{
public:
    SkillScreensHome(int skills, int repositories);

    static QString repository(int index);
    // The library model over the store, without a server; made on first use.
    LibraryModel &library();
    // The parts of that model the skills screens take.
    SkillParts parts();
    SkillEnvironment environment(const std::optional<QUrl> &apiBase);

    QTemporaryDir folder;
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openFile(folder.filePath(QStringLiteral("library.sqlite")),
                               folder.filePath(QStringLiteral("images")));

private:
    std::unique_ptr<LibraryModel> m_library;
};
