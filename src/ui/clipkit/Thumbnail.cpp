/*
 * Loads pictures of files in the library's images folder. load() answers from a cache bounded by
 * bytes; on a miss it starts one background decode per path on the given pool and returns nothing.
 * When a decode finishes, a success is cached and announced through loaded(). A failure is
 * remembered with the file's size and modification time, so the same unchanged file is not decoded
 * again.
 */
#include "ui/clipkit/Thumbnail.h"

#include "base/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

Thumbnail::Thumbnail(QString imagesDirectory, QThreadPool &decoders, Decode decode, QObject *parent)
    : QObject(parent)
    , m_imagesDirectory(QDir::cleanPath(QDir(imagesDirectory).absolutePath()))
    , m_decoders(decoders)
    , m_decode(std::move(decode))
    , m_pictures(cacheBytes)
{}

std::optional<QImage> Thumbnail::load(const QUrl &file)
{
    const std::optional<QString> path = admittedPath(file);
    if (!path)
        return std::nullopt;
    if (const QImage *picture = m_pictures.object(*path))
        return *picture;
    if (m_decoding.contains(*path))
        return std::nullopt;
    const std::optional<FileStamp> stamp = stampOf(*path);
    // Skips a file whose stamp still equals the one recorded when it failed. Any change in size or
    // modification time lets it be tried again.
    if (!stamp || m_failed.value(*path) == *stamp)
        return std::nullopt;
    startDecoding(file, *path, *stamp);
    return std::nullopt;
}

std::optional<QString> Thumbnail::admittedPath(const QUrl &file) const
{
    if (!file.isLocalFile() || m_imagesDirectory.isEmpty())
        return std::nullopt;
    const QString path = QDir::cleanPath(file.toLocalFile());
    // Only a file whose immediate parent is the images folder passes. A file in a subfolder, or a
    // path whose ".." segments clean to somewhere else, is refused.
    if (QFileInfo(path).absolutePath() != m_imagesDirectory)
        return std::nullopt;
    return path;
}

// Only a regular file of bounded size: not a link, a folder or a device.
std::optional<Thumbnail::FileStamp> Thumbnail::stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > fileLimit)
        return std::nullopt;
    return FileStamp{info.size(), info.lastModified()};
}

void Thumbnail::startDecoding(const QUrl &file, const QString &path, const FileStamp &stamp)
{
    m_decoding.insert(path);
    auto *watcher = new QFutureWatcher<DecodedPicture>(this);
    connect(watcher, &QFutureWatcher<DecodedPicture>::finished, this,
            [this, watcher, file, path, stamp] {
                // The watcher is deleted later, after this handler returns, because it is still
                // emitting finished.
                watcher->deleteLater();
                finishDecoding(file, path, stamp, watcher->result());
            });
    watcher->setFuture(QtConcurrent::run(&m_decoders, m_decode, path));
}

void Thumbnail::finishDecoding(const QUrl &file, const QString &path, const FileStamp &stamp,
                               const DecodedPicture &result)
{
    m_decoding.remove(path);
    if (const QImage *picture = std::get_if<QImage>(&result)) {
        m_failed.remove(path);
        // The cost is the image's byte size, so the cache evicts the least recently used pictures
        // once their total exceeds cacheBytes.
        m_pictures.insert(path, new QImage(*picture), picture->sizeInBytes());
        emit loaded(file);
        return;
    }
    qCInfo(Log::ui) << "Image file not shown, it is no picture:" << QFileInfo(path).fileName();
    // The file's stamp at the time decoding started is what is remembered, so any later edit to
    // the file allows a retry.
    m_failed.insert(path, stamp);
}

#include "moc_Thumbnail.cpp"
