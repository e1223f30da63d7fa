#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The library's "images" folder: one PNG file per content hash, shared by every clip of
// that hash. File-system failures are ignored; the clip rows stay the truth.
class ImageFolder
{
public:
    explicit ImageFolder(QString path);

    const QString &path() const { return m_path; }

    // The file of a content hash; nothing for a text that is not a well-formed hash, so
    // that a hash from elsewhere never names a path outside the folder.
    std::optional<QString> filePath(const QString &contentHash) const;
    // Writes the picture unless its file exists, and gives the file's URL as text.
    std::optional<QString> store(const QString &contentHash, const QByteArray &png) const;
    void removeAll() const;

private:
    QString m_path;
};
