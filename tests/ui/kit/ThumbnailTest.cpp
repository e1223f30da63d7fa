/*
 * Exercises Thumbnail, which loads pictures from the library's images folder asynchronously. load
 * returns nothing at first, decodes on the given thread pool, emits loaded, and afterwards serves
 * the cached picture. The fixture wraps the real decoder to count decodes and to record whether
 * any of them ran on the main thread. Further tests cover scaling a tall picture, a missing file
 * that appears later, a broken file retried only after it changes, and a table of locations that
 * must never be read.
 */
#include "ui/clipkit/Thumbnail.h"

#include "common/Eventually.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace {

class ThumbnailTest : public testing::Test
{
protected:
    ThumbnailTest()
        : images(QDir(root.path()).filePath(QStringLiteral("images")))
        , thumbnails(images, pool, [this](const QString &path) {
            // Runs on pool threads, hence the atomics; decodedOnMainThread latches true once any
            // decode runs on the test's thread.
            ++decodes;
            decodedOnMainThread = decodedOnMainThread || QThread::currentThread() == mainThread;
            return PictureDecoding::decodeFile(path);
        })
    {
        // The images folder must exist before pictures are written into it; QTemporaryDir removes
        // the whole root with the fixture.
        QDir().mkpath(images);
    }

    QUrl fileUrl(const QString &name) const { return QUrl::fromLocalFile(path(name)); }
    QString path(const QString &name) const { return QDir(images).filePath(name); }

    void writePicture(const QString &filePath, QSize size = QSize(64, 48))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(filePath, "PNG"));
    }

    // Asks until the picture is decoded or the wait runs out.
    std::optional<QImage> loadWaiting(const QUrl &file)
    {
        // A hit returns at once. Otherwise it waits up to 5000 ms for a loaded signal and asks
        // once more, returning nothing if that still misses.
        if (std::optional<QImage> picture = thumbnails.load(file))
            return picture;
        QSignalSpy loaded(&thumbnails, &Thumbnail::loaded);
        eventually([&] { return !loaded.isEmpty(); }, 5000);
        return thumbnails.load(file);
    }

    QTemporaryDir root;
    QString images;
    QThreadPool pool;
    QThread *const mainThread = QThread::currentThread();
    std::atomic<int> decodes = 0;
    std::atomic<bool> decodedOnMainThread = false;
    Thumbnail thumbnails;
};

TEST_F(ThumbnailTest, pictureInImagesFolderArrivesDecodedOffTheMainThread)
{
    writePicture(path(QStringLiteral("a.png")));
    EXPECT_FALSE(thumbnails.load(fileUrl(QStringLiteral("a.png"))));
    const std::optional<QImage> picture = loadWaiting(fileUrl(QStringLiteral("a.png")));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(64, 48));
    EXPECT_FALSE(decodedOnMainThread);
}

TEST_F(ThumbnailTest, cachedPictureIsNotDecodedAgain)
{
    writePicture(path(QStringLiteral("a.png")));
    ASSERT_TRUE(loadWaiting(fileUrl(QStringLiteral("a.png"))));
    ASSERT_TRUE(thumbnails.load(fileUrl(QStringLiteral("a.png"))));
    // The second load is served from the cache, so the decoder has run only once.
    EXPECT_EQ(decodes, 1);
}

TEST_F(ThumbnailTest, tallScreenshotIsDecodedScaledToItsLongestSide)
{
    writePicture(path(QStringLiteral("tall.png")), QSize(1920, 20000));
    const std::optional<QImage> picture = loadWaiting(fileUrl(QStringLiteral("tall.png")));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->height(), PictureDecoding::longestSide);
    // The width keeps the 1920:20000 aspect, so it is about 1920 × longestSide / 20000, allowing
    // one pixel for rounding.
    EXPECT_NEAR(picture->width(), 123, 1);
}

TEST_F(ThumbnailTest, missingFileFallsThroughUntilItAppears)
{
    EXPECT_FALSE(thumbnails.load(fileUrl(QStringLiteral("later.png"))));
    // A missing file never reaches the decoder and is not remembered as a failure, so once it is
    // written the next load succeeds.
    EXPECT_EQ(decodes, 0);
    writePicture(path(QStringLiteral("later.png")));
    EXPECT_TRUE(loadWaiting(fileUrl(QStringLiteral("later.png"))));
}

TEST_F(ThumbnailTest, failedFileIsRetriedOnlyWhenItChanges)
{
    QFile broken(path(QStringLiteral("b.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_FALSE(loadWaiting(fileUrl(QStringLiteral("b.png"))));
    EXPECT_FALSE(thumbnails.load(fileUrl(QStringLiteral("b.png"))));
    // The failed decode is remembered, so asking again does not decode until the file is
    // rewritten; after that the count reaches 2.
    EXPECT_EQ(decodes, 1);

    writePicture(path(QStringLiteral("b.png")));
    EXPECT_TRUE(loadWaiting(fileUrl(QStringLiteral("b.png"))));
    EXPECT_EQ(decodes, 2);
}

struct RefusedCase
{
    const char *name;
    std::function<QUrl(const QString &root, const QString &images)> make;
};

void PrintTo(const RefusedCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefusedFiles : public ThumbnailTest, public testing::WithParamInterface<RefusedCase>
{};

// Each of these names a real picture, so only the rule can keep it out.
TEST_P(RefusedFiles, areNeverRead)
{
    const QUrl file = GetParam().make(root.path(), images);
    EXPECT_FALSE(thumbnails.load(file));
    // Waiting for the pool and draining events lets any decode that was started finish and report
    // before the second check.
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(thumbnails.load(file));
    EXPECT_EQ(decodes, 0);
}

QString savedPicture(const QString &filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(filePath, "PNG");
    return filePath;
}

const RefusedCase refusedCases[] = {
    {"outsideTheFolder",
     [](const QString &root, const QString &) {
         return QUrl::fromLocalFile(savedPicture(root + QStringLiteral("/elsewhere.png")));
     }},
    {"inASubfolder",
     [](const QString &, const QString &images) {
         return QUrl::fromLocalFile(savedPicture(images + QStringLiteral("/deeper/a.png")));
     }},
    {"climbingOutWithDots",
     [](const QString &root, const QString &images) {
         savedPicture(root + QStringLiteral("/up.png"));
         QUrl url;
         url.setScheme(QStringLiteral("file"));
         // The URL is built by hand so that its path carries the literal .. segment into load.
         url.setPath(images + QStringLiteral("/../up.png"), QUrl::TolerantMode);
         return url;
     }},
    {"linkInsideToFileOutside",
     [](const QString &root, const QString &images) {
         // The link lies directly in the images folder but points to a file in the root, so the
         // rule has to look at where the link resolves.
         QFile::link(savedPicture(root + QStringLiteral("/target.png")),
                     images + QStringLiteral("/link.png"));
         return QUrl::fromLocalFile(images + QStringLiteral("/link.png"));
     }},
    {"folderInside",
     [](const QString &, const QString &images) {
         QDir().mkpath(images + QStringLiteral("/folder.png"));
         return QUrl::fromLocalFile(images + QStringLiteral("/folder.png"));
     }},
    {"largerThanSixtyFourMebibytes",
     [](const QString &, const QString &images) {
         QFile big(savedPicture(images + QStringLiteral("/big.png")));
         // Resizing past fileLimit pads the valid PNG, so only the size rule can refuse it.
         big.resize(Thumbnail::fileLimit + 1);
         return QUrl::fromLocalFile(big.fileName());
     }},
    {"webAddress",
     [](const QString &, const QString &) {
         return QUrl(QStringLiteral("https://example.com/a.png"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Thumbnail, RefusedFiles, testing::ValuesIn(refusedCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
