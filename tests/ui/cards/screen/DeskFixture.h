#pragma once

#include "fakes/ManualClock.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/kit/KitContext.h"
#include "ui/kit/KitImages.h"

#include <QTemporaryDir>

// What a card widget needs from its host, pinned: US English in UTC, a clock stopped at
// testNow(), and picture caches over a fresh images folder.
struct DeskFixture
{
    QTemporaryDir folder;
    FakeApplicationIndex applications;
    SourceName names{&applications};
    DisplayContext display{names, usEnglish(), QStringLiteral("/home/ada")};
    ManualClock clock{testNow()};
    QString imagesFolder = folder.filePath(QStringLiteral("images"));
    KitImages images{imagesFolder, folder.filePath(QStringLiteral("web")), applications};
    KitContext context{display, clock, images};

    DeskFixture() { QDir().mkpath(imagesFolder); }
};
