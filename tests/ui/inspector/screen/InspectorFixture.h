#pragma once

#include "ui/inspector/ClipInspector.h"
#include "ui/kit/KitDesk.h"

#include <memory>

// The inspector's host, pinned as every kit widget's is.
struct InspectorDesk : KitDesk
{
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
