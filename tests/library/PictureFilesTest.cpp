/*
 * These tests check that a picture file in the library's images folder exists exactly as long as
 * at least one undeleted clip points at it. PictureFiles builds a fresh on-disk store, images
 * folder and edits in a temporary directory, then stores one copied picture. When asked, it adds a
 * second clip, pulled as if from another device, that names the same file. The table test runs
 * each case's steps in order on its own fixture and checks after every step whether the file is
 * still there. The second test writes a downloaded file for a clip that is already deleted and
 * expects the store to remove it.
 */
#include "clips/ContentHash.h"
#include "common/QtPrinters.h"
#include "fakes/ManualClock.h"
#include "library/ImageFolder.h"
#include "library/LibraryEdits.h"
#include "store/LibraryStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Encodes a 1×1 black image as PNG bytes in memory, so the tests have real picture data without
// reading any file from disk.
QByteArray onePixelPng()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::black);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A library file with its images folder, the picture copied once and, when asked, the same
// picture from another device, whose clip shares the file.
class PictureFiles
{
public:
    // The clock is set on the store before anything is stored, so every timestamp comes from the
    // manual clock. storeCopy is dereferenced without a check, so the constructor requires that
    // first copy to succeed.
    explicit PictureFiles(bool shared)
    {
        store->setClock(clock);
        copied = *edits.storeCopy(
            CopyEvent{.image = png, .imageSize = ImageSize{1, 1}, .at = clock.now()});
        clips.append(copied);
        if (shared) {
            Clip pulled = copied;
            pulled.id = QUuid::createUuid();
            // The pulled clip is 1800 s, or 30 minutes, younger than the copy, which is what
            // separates the two purge cut-offs in the table test.
            pulled.createdAt = pulled.updatedAt = clock.now().addSecs(1800);
            store->applyRemote(pulled, clock.now());
            // Points the pulled clip at the copy's local file, so both clips share one picture
            // file rather than each having its own.
            store->setLocalImage(pulled.id, *copied.imageURL);
            clips.append(pulled);
        }
    }

    // Both clips share the copy's URL, so this single path check covers the shared case as well.
    bool pictureExists() const { return QFile::exists(QUrl(*copied.imageURL).toLocalFile()); }

    void markSecret(int clip)
    {
        // The clip argument indexes clips: 0 is the copy and 1 is the pulled clip, which exists
        // only when the fixture is shared.
        store->update(clips[clip].id,
                      [](Clip &stored) { stored.sensitive = SensitiveReason::PasswordLike; });
    }

    // Another device deleted the clip: the deletion arrives with a pull.
    void deleteElsewhere(int clip)
    {
        // Starts from the stored row rather than the entry in clips, so a change such as
        // markSecret is carried into the deleted version.
        Clip deleted = *store->clip(clips[clip].id);
        deleted.deletedAt = deleted.updatedAt = clock.now();
        store->applyRemote(deleted, clock.now());
    }

    QTemporaryDir folder;
    ManualClock clock;
    // Members initialise in declaration order. The store needs folder, images reads the store's
    // directory, and edits needs both, so this order must be kept.
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openFile(folder.filePath(u"library.sqlite"_s), folder.filePath(u"images"_s));
    ImageFolder images{store->imagesDirectory()};
    LibraryEdits edits{*store, images, nullptr, clock};
    const QByteArray png = onePixelPng();
    Clip copied;
    QList<Clip> clips;
};

// One action on the fixture, paired with whether the picture file should exist once that action is
// done.
struct Step
{
    std::function<void(PictureFiles &)> run;
    bool pictureAfter;
};

struct PictureCase
{
    const char *name;
    bool shared;
    QList<Step> steps;
};

// A picture file is there exactly while a clip that is not deleted names it, however its
// clips go: deleted here or on another device, purged as secrets, erased with the history.
TEST(PictureFiles, APictureGoesOnceNoClipThatIsNotDeletedNamesIt)
{
    // Each factory captures a clip index or a minute count and returns the action, so the table
    // can build steps inline.
    const auto deleteHere = [](int clip) {
        return [clip](PictureFiles &files) { files.edits.deleteClip(files.clips[clip]); };
    };
    const auto deleteElsewhere = [](int clip) {
        return [clip](PictureFiles &files) { files.deleteElsewhere(clip); };
    };
    // Secrets live an hour; the second clip is half an hour younger.
    const auto purgeAfter = [](int minutes) {
        return [minutes](PictureFiles &files) {
            // The cut-off is the unadvanced clock plus the given minutes. Take a one-hour life:
            // the copy, made at 0, expires at 60 and goes at 61. The pulled clip, made at 30,
            // expires at 90 and goes only at 91.
            files.store->purgeExpiredSensitive(files.clock.now().addSecs(minutes * 60));
        };
    };
    const auto secrets = [](int count) {
        return [count](PictureFiles &files) {
            for (int clip = 0; clip < count; ++clip)
                files.markSecret(clip);
        };
    };
    const auto erase = [](PictureFiles &files) { files.edits.eraseHistory(); };

    // In the shared cases the file must survive the first removal, because the other clip still
    // names it. Erasing the history removes both clips at once.
    const QList<PictureCase> cases{
        {"deleted, one clip", false, {{deleteHere(0), false}}},
        {"deleted, two clips", true, {{deleteHere(0), true}, {deleteHere(1), false}}},
        {"deleted elsewhere, one clip", false, {{deleteElsewhere(0), false}}},
        {"deleted elsewhere, two clips",
         true,
         {{deleteElsewhere(1), true}, {deleteElsewhere(0), false}}},
        {"purged, one clip", false, {{secrets(1), true}, {purgeAfter(61), false}}},
        {"purged, two clips",
         true,
         {{secrets(2), true}, {purgeAfter(61), true}, {purgeAfter(91), false}}},
        {"erased, one clip", false, {{erase, false}}},
        {"erased, two clips", true, {{erase, false}}},
        {"deleted, then copied again",
         false,
         {{deleteHere(0), false},
          {[](PictureFiles &files) {
               // Copying the same bytes again after deletion must bring the file back.
               files.edits.storeCopy(CopyEvent{.image = files.png, .at = files.clock.now()});
           },
           true}}},
    };
    // Each case gets a new fixture, so no case sees files or rows left by another case.
    for (const PictureCase &test : cases) {
        SCOPED_TRACE(test.name);
        PictureFiles files(test.shared);
        ASSERT_TRUE(files.pictureExists());
        for (qsizetype step = 0; step < test.steps.size(); ++step) {
            test.steps[step].run(files);
            // The step index is streamed so a failure shows which step left the file in the wrong
            // state.
            EXPECT_EQ(files.pictureExists(), test.steps[step].pictureAfter) << "step " << step;
        }
    }
}

// A picture downloaded for a clip that another device deleted meanwhile is not kept.
TEST(PictureFiles, APictureArrivingForADeletedClipGoes)
{
    PictureFiles files(false);
    files.deleteElsewhere(0);
    // Stands in for a download: it builds a file named from the content hash in the store's images
    // directory after the clip is already gone.
    const QString downloaded =
        QDir(files.store->imagesDirectory()).filePath(files.copied.contentHash + u".jpg"_s);
    QFile file(downloaded);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(files.png);
    file.close();

    // Registering the file for a deleted clip is the trigger. The store is expected to delete the
    // file instead of linking it.
    files.store->setLocalImage(files.copied.id, LibraryStore::localImageUrl(downloaded));

    EXPECT_FALSE(QFile::exists(downloaded));
}

} // namespace
