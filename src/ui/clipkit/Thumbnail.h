#pragma once

#include "ui/clipkit/PictureDecoding.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QThreadPool;

// The pictures of the library's own image files, decoded off the main thread and kept in
// memory. Only a regular file directly inside the images folder is ever read, so that an
// image location from a synced clip cannot make the screens open other files.
class Thumbnail : public QObject
{
    Q_OBJECT

public:
    using Decode = std::function<DecodedPicture(const QString &path)>;

    static constexpr qint64 fileLimit = 64 * 1024 * 1024;
    static constexpr qint64 cacheBytes = 64 * 1024 * 1024;

    Thumbnail(QString imagesDirectory, QThreadPool &decoders,
              Decode decode = PictureDecoding::decodeFile, QObject *parent = nullptr);

    // The picture when it is decoded; otherwise absent, and its decoding starts unless the
    // file is not to be read or failed before as it is now. loaded() tells when to ask again.
    std::optional<QImage> load(const QUrl &file);

signals:
    void loaded(const QUrl &file);

private:
    struct FileStamp
    {
        qint64 size = 0;
        QDateTime modified;

        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };

    std::optional<QString> admittedPath(const QUrl &file) const;
    static std::optional<FileStamp> stampOf(const QString &path);
    void startDecoding(const QUrl &file, const QString &path, const FileStamp &stamp);
    void finishDecoding(const QUrl &file, const QString &path, const FileStamp &stamp,
                        const DecodedPicture &result);

    QString m_imagesDirectory;
    QThreadPool &m_decoders;
    Decode m_decode;
    QCache<QString, QImage> m_pictures;
    QHash<QString, FileStamp> m_failed; // retried once the file changes
    QSet<QString> m_decoding;
};
