#pragma once

#include "ui/clipkit/AppIconCache.h"
#include "ui/clipkit/RemoteImageCache.h"
#include "ui/clipkit/ThumbContent.h"
#include "ui/clipkit/Thumbnail.h"

#include <QThreadPool>

class ApplicationIndex;
class QWidget;
class RemoteImage;

// The picture sources every screen draws clips with: library image files, web pictures and
// application icons, sharing two decoding threads so that large pictures never pile up in
// memory at once.
class KitImages
{
public:
    static constexpr int decodingThreads = 2;

    KitImages(const QString &imagesDirectory, const QString &diskCacheDirectory,
              const ApplicationIndex &applications);
    ~KitImages();

    Thumbnail &thumbnails() { return m_thumbnails; }
    RemoteImageCache &remote() { return m_remote; }
    AppIconCache &appIcons() { return m_appIcons; }
    // The sources of the thumbnail rules.
    ThumbSources thumbSources();

private:
    QThreadPool m_decoders;
    Thumbnail m_thumbnails;
    RemoteImageCache m_remote;
    AppIconCache m_appIcons;
};

// Repaints `view` when the library file that `clip` shows has loaded and when `remote`'s wait
// ends; `clip` is the view's own, read anew at each load.
void repaintOnPictures(QWidget *view, KitImages &images, const Clip &clip,
                       const RemoteImage &remote);
