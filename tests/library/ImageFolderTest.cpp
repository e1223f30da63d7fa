#include "library/ImageFolder.h"

#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "common/QtPrinters.h"
#include "store/LibraryStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A picture the model keeps must be one that sync can find to upload, whatever the
// characters of the user's folder.
TEST(ImageFolder, StoredPictureIsOfferedForUploadFromAFolderWithSpacesAndAccents)
{
    QTemporaryDir home;
    const QString images = home.filePath(u"Ann Dupré/Clip/images"_s);
    const ImageFolder folder(images);
    const QByteArray png("\x89PNG picture bytes");
    const std::optional<QString> location = folder.store(ContentHash::ofData(png), png);
    ASSERT_TRUE(location);

    const auto store = LibraryStore::openInMemory(images);
    const Clip picture{.id = SecureRandom::uuid(),
                       .createdAt = QDateTime::currentDateTimeUtc(),
                       .kind = ClipKind::Image,
                       .text = u"Image\n\nread"_s,
                       .contentHash = ContentHash::ofData(png),
                       .imageURL = *location};
    store->ingest(picture);
    store->markSynced({picture}, QDateTime::currentDateTimeUtc());

    const QList<Clip> offered = store->imagesToUpload(20);
    ASSERT_EQ(offered.size(), 1) << qPrintable(*location);
    EXPECT_EQ(offered[0].id, picture.id);
}

} // namespace
