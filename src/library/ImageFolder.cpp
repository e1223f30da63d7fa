/*
 * Maps content hashes to PNG files in one folder and writes each picture at most once.
 */
#include "library/ImageFolder.h"

#include "clips/ContentHash.h"
#include "store/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

ImageFolder::ImageFolder(QString path)
    : m_path(std::move(path))
{}

std::optional<QString> ImageFolder::filePath(const QString &contentHash) const
{
    if (!ContentHash::isWellFormed(contentHash))
        return std::nullopt;
    return QDir(m_path).filePath(contentHash + QStringLiteral(".png"));
}

std::optional<QString> ImageFolder::store(const QString &contentHash, const QByteArray &png) const
{
    const std::optional<QString> file = filePath(contentHash);
    if (!file)
        return std::nullopt;
    // The folder is made on each store, so writes still work after removeAll.
    QDir().mkpath(m_path);
    // An existing file is kept as is and its URL still returned; QSaveFile replaces the target
    // only on commit, so a failed write leaves no partial picture.
    if (!QFile::exists(*file)) {
        QSaveFile out(*file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(png);
            out.commit();
        }
    }
    return LibraryStore::localImageUrl(*file);
}

void ImageFolder::removeAll() const
{
    QDir(m_path).removeRecursively();
}
