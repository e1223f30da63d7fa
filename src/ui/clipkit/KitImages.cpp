/*
 * Bundles the library thumbnail loader, the web picture cache and the application icon cache; the
 * first two decode on one shared thread pool limited to two threads. Each clip view hooks its
 * repaints to the thumbnail loader and to its own remote image through repaintOnPictures.
 */
#include "ui/clipkit/KitImages.h"

#include "ui/clipkit/AgentIcon.h"
#include "ui/clipkit/RemoteImage.h"

#include <QWidget>

// m_decoders is declared before the loaders, so it exists when they are handed it.
KitImages::KitImages(const QString &imagesDirectory, const QString &diskCacheDirectory,
                     const ApplicationIndex &applications)
    : m_thumbnails(imagesDirectory, m_decoders)
    , m_remote(diskCacheDirectory, m_decoders)
    , m_appIcons(applications)
{
    m_decoders.setMaxThreadCount(decodingThreads);
}

// Decodes still running hold nothing of ours but the pool.
KitImages::~KitImages()
{
    m_decoders.waitForDone();
}

ThumbSources KitImages::thumbSources()
{
    // Both sources capture this, so they must not be used after the KitImages is gone.
    return {
        [this](const QUrl &file) { return m_thumbnails.load(file); },
        [this](const std::optional<QString> &tool) { return AgentIcon::image(tool, m_appIcons); }};
}

void repaintOnPictures(QWidget *view, KitImages &images, const Clip &clip,
                       const RemoteImage &remote)
{
    QObject::connect(&images.thumbnails(), &Thumbnail::loaded, view,
                     [view, &clip](const QUrl &file) {
                         // Loads of other files are ignored; only the clip's own image repaints.
                         if (clip.imageURL && QUrl(*clip.imageURL) == file)
                             view->update();
                     });
    // Both connections end when view is destroyed, since it is their context object.
    QObject::connect(&remote, &RemoteImage::settled, view, qOverload<>(&QWidget::update));
}
