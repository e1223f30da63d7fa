#pragma once

#include "fakes/ManualClock.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/kit/KitContext.h"
#include "ui/kit/KitImages.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// What the inspector needs from its host, pinned: US English in UTC, a clock stopped at
// testNow(), and picture caches over a fresh images folder.
struct InspectorDesk
{
    QTemporaryDir folder;
    FakeApplicationIndex applications;
    SourceName names{&applications};
    DisplayContext display{names, usEnglish(), QStringLiteral("/home/ada")};
    ManualClock clock{testNow()};
    QString imagesFolder = folder.filePath(QStringLiteral("images"));
    KitImages images{imagesFolder, folder.filePath(QStringLiteral("web")), applications};
    KitContext context{display, clock, images};

    InspectorDesk() { QDir().mkpath(imagesFolder); }

    // An inspector 420 wide, shown, holding the clip.
    std::unique_ptr<ClipInspector> inspect(const Clip &clip,
                                           const ClipInspector::Options &options = {})
    {
        auto inspector = std::make_unique<ClipInspector>(context);
        inspector->resize(420, 10);
        inspector->show(clip, options);
        inspector->QWidget::show();
        inspector->resize(420, inspector->heightForWidth(420) > 0 ? inspector->heightForWidth(420)
                                                                  : inspector->sizeHint().height());
        return inspector;
    }
};
