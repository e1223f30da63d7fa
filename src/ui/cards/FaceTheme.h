#pragma once

#include "ui/kit/DynamicColor.h"

#include <QImage>
#include <QUrl>

#include <optional>

// Where a painted face gets its pictures: the host asks the kit's caches (library files
// through Thumbnail, web pictures through the bounded remote cache) and redraws when one
// arrives. Absent means not there (yet); the face draws pressboard.
class FacePictures
{
public:
    virtual ~FacePictures() = default;
    virtual std::optional<QImage> picture(const QUrl &url) = 0;
};

// What a face is painted with besides its record.
struct FaceTheme
{
    Appearance appearance = Appearance::Light;
    // None draws every picture as pressboard.
    FacePictures *pictures = nullptr;
    // The host shows a details button at the foot's trailing end; the foot keeps room.
    bool detailsButton = false;
    // The button is on screen now (a face that is all picture shows it on demand).
    bool detailsShown = false;

    std::optional<QImage> picture(const QUrl &url) const
    {
        return pictures ? pictures->picture(url) : std::nullopt;
    }
};
