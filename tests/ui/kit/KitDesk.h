#pragma once

#include "fakes/ManualClock.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"

#include <QDir>
#include <QTemporaryDir>

// What a kit widget (a card, the inspector) needs from its host, pinned: US English in UTC,
// a clock stopped at testNow(), and picture caches over a fresh images folder.
struct KitDesk
{
    QTemporaryDir folder;
    FakeApplicationIndex applications;
    SourceName names{&applications};
    DisplayContext display{names, usEnglish(), QStringLiteral("/home/ada")};
    ManualClock clock{testNow()};
    QString imagesFolder = folder.filePath(QStringLiteral("images"));
    KitImages images{imagesFolder, folder.filePath(QStringLiteral("web")), applications};
    KitContext context{display, clock, images};

    KitDesk() { QDir().mkpath(imagesFolder); }
};
