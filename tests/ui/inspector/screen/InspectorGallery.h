#pragma once

#include "InspectorFixture.h"
#include "ui/kit/DynamicColor.h"

#include <QImage>
#include <QList>

// Pictures of inspectors side by side, each on a paper sheet 420 wide with an inset of 20,
// in light or dark, written to the build's pictures/inspector folder.
class InspectorGallery
{
public:
    struct Entry
    {
        QString caption;
        Clip clip;
        ClipInspector::Options options = {};
        // Adjusts the inspector once it shows its clip (reveal, unfold…).
        std::function<void(ClipInspector &)> setup = {};
    };

    // Saved as <name>-light.png or <name>-dark.png.
    QImage shoot(const QString &name, Appearance appearance, const QList<Entry> &entries,
                 int columns = 3);

    InspectorDesk desk;
};
