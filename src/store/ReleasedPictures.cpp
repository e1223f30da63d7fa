/*
 * Uses temporary triggers on one connection to record the content hash and image location of each
 * image clip that is erased or newly marked deleted, then turns those notes into file removals.
 * watch must run on a connection before the writes it should see. remove reads the notes, forgets
 * all of them, then removes up to two files per note: the one named by the hash and the one named
 * by the image location.
 */
#include "store/ReleasedPictures.h"

#include "clips/ContentHash.h"
#include "store/Database.h"
#include "store/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <optional>

namespace ReleasedPictures {

namespace {

// The file a clip's image location names, when it lies directly inside the images folder.
std::optional<QString> fileInFolder(const std::optional<QString> &imageUrl, const QString &folder)
{
    // A location passes only when it starts with the folder's own address plus a slash and holds
    // no further slash, so ".../images/a.png" passes and ".../images/x/a.png" does not.
    const QString prefix = LibraryStore::localImageUrl(folder) + QLatin1Char('/');
    if (!imageUrl || !imageUrl->startsWith(prefix) || imageUrl->indexOf(u'/', prefix.size()) >= 0)
        return std::nullopt;
    return QUrl(*imageUrl).toLocalFile();
}

struct Released
{
    QString contentHash;
    std::optional<QString> imageUrl;
};

} // namespace

void watch(Connection &db)
{
    // TEMP objects belong to this connection alone, and IF NOT EXISTS makes a second call do
    // nothing. The update trigger fires only when deletedAt goes from NULL to a value, so marking
    // an already deleted clip again adds no note.
    db.executeScript(QStringLiteral(
        "CREATE TEMP TABLE IF NOT EXISTS released_picture (contentHash TEXT, imageURL TEXT);\n"
        "CREATE TEMP TRIGGER IF NOT EXISTS released_picture_ad AFTER DELETE ON main.clip "
        "WHEN old.kind = 'image' BEGIN\n"
        "  INSERT INTO released_picture VALUES (old.contentHash, old.imageURL);\n"
        "END;\n"
        "CREATE TEMP TRIGGER IF NOT EXISTS released_picture_au AFTER UPDATE OF deletedAt ON "
        "main.clip WHEN old.kind = 'image' AND old.deletedAt IS NULL AND new.deletedAt IS NOT "
        "NULL BEGIN\n"
        "  INSERT INTO released_picture VALUES (old.contentHash, old.imageURL);\n"
        "END;\n"));
}

void noteIfDeleted(Connection &db, const QString &clipId, const QString &imageUrl)
{
    db.execute(QStringLiteral("INSERT INTO released_picture SELECT contentHash, ? FROM clip "
                              "WHERE id = ? AND deletedAt IS NOT NULL"),
               {imageUrl, clipId});
}

void remove(Connection &db, const QString &imagesDirectory)
{
    const QList<Released> released =
        db.rows(QStringLiteral("SELECT DISTINCT contentHash, imageURL FROM released_picture AS r "
                               "WHERE NOT EXISTS (SELECT 1 FROM clip WHERE clip.contentHash = "
                               "r.contentHash AND clip.deletedAt IS NULL)"),
                {}, [](const Row &row) {
                    return Released{row.text(QStringLiteral("contentHash")),
                                    row.optionalText(QStringLiteral("imageURL"))};
                });
    // All notes are dropped, including those whose picture some clip still names and those left
    // when no folder is given, so no note is ever tried twice.
    db.execute(QStringLiteral("DELETE FROM released_picture"));
    if (imagesDirectory.isEmpty())
        return;
    const QDir folder(imagesDirectory);
    for (const Released &picture : released) {
        if (ContentHash::isWellFormed(picture.contentHash))
            QFile::remove(folder.filePath(picture.contentHash + QStringLiteral(".png")));
        if (const std::optional<QString> file = fileInFolder(picture.imageUrl, imagesDirectory))
            QFile::remove(*file);
    }
}

} // namespace ReleasedPictures
