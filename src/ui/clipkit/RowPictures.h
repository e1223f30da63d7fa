#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>

class QWidget;
class RemoteImageCache;
class RemoteImage;

// The web pictures that a list's painted rows show: one wait per address, at most `limit`
// held at once, the list repainted as each arrives. Past the limit all are let go, so rows
// scrolled back to load again.
class RowPictures : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype limit = 128;

    explicit RowPictures(RemoteImageCache &cache, QObject *parent = nullptr);
    ~RowPictures() override;

    // The address's picture so far, null until it arrives; the first ask starts the wait and
    // `view` repaints when it ends.
    QImage picture(const QUrl &url, const QWidget *view);

    // Repaints a list's viewport, or a plain widget.
    static void repaint(const QWidget *view);

private:
    RemoteImageCache &m_cache;
    QHash<QUrl, RemoteImage *> m_pictures;
};
