/*
 * Tests RemoteImageCache against a local PictureResponder, with the disk cache in a temporary
 * folder. Each test serves answers under paths, loads their addresses through loadWaiting, which
 * spies on a load's finished signal and takes the picture it carries, and then checks the picture
 * and how many requests the responder saw. Helpers encode PNGs in memory, forge a PNG header's
 * size, and search the disk cache's files for an address.
 */
#include "ui/clipkit/RemoteImageCache.h"

#include "PictureResponder.h"
#include "common/Eventually.h"
#include "ui/clipkit/RemoteImageLoad.h"

#include <QBuffer>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Encodes a solid picture of the given size as PNG bytes in memory.
QByteArray png(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Bitwise CRC-32 as PNG chunks carry it: starts from all ones and complements the result. `0 -
// (crc & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial is XORed in
// only on a set bit.
quint32 crc32Of(const char *data, qsizetype length)
{
    quint32 crc = 0xFFFFFFFF;
    for (qsizetype at = 0; at < length; ++at) {
        crc ^= quint8(data[at]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A small PNG whose header claims another size, as a hostile server might send.
QByteArray pngClaiming(QSize claimed)
{
    // In the PNG the 8-byte signature and the 4-byte length come first, so `header` (12) points at
    // the header chunk's type. Width sits at bytes 16–19 and height at 20–23.
    QByteArray bytes = png(QSize(2, 2));
    const qsizetype header = 8 + 4; // signature, chunk length
    qToBigEndian<quint32>(claimed.width(), bytes.data() + header + 4);
    qToBigEndian<quint32>(claimed.height(), bytes.data() + header + 8);
    // The chunk's CRC covers its 4 type bytes and 13 data bytes and follows them at byte 29. It is
    // recomputed so the forged size is not rejected as a corrupt chunk.
    const quint32 crc = crc32Of(bytes.constData() + header, 17); // type and header fields
    qToBigEndian<quint32>(crc, bytes.data() + header + 17);
    return bytes;
}

// Whether a file of the disk cache names the address, as its kept answers do.
bool diskCacheNames(const QString &folder, const QUrl &url)
{
    // Walks every file under the folder recursively and matches the address's encoded bytes
    // anywhere in a file.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(url.toEncoded()))
            return true;
    }
    return false;
}

class RemoteImageCacheTest : public testing::Test
{
protected:
    // Members are built in declaration order, so the folder and pool exist before the cache that
    // uses them, and the cache is destroyed first.
    RemoteImageCacheTest()
        : cache(diskCache.path(), pool)
    {}

    // The picture the load ends with, null when none.
    QImage loadWaiting(const QUrl &url, int timeoutMs = 5000)
    {
        // The load is owned here and destroyed on return, so the spy's record is read before then.
        const std::unique_ptr<RemoteImageLoad> load = cache.load(url);
        QSignalSpy finished(load.get(), &RemoteImageLoad::finished);
        // A timeout is a non-fatal failure; the test goes on with a null picture.
        if (!eventually([&] { return !finished.isEmpty(); }, timeoutMs))
            ADD_FAILURE() << "no answer for " << url.toString().toStdString();
        // The first argument of the first finished signal.
        return finished.isEmpty() ? QImage() : finished.first().first().value<QImage>();
    }

    QTemporaryDir diskCache;
    QThreadPool pool;
    PictureResponder responder;
    RemoteImageCache cache;
};

TEST_F(RemoteImageCacheTest, pictureArrivesAskedForAsImage)
{
    responder.serve(QStringLiteral("/a.png"), PictureResponder::picture(png(QSize(40, 30))));
    const QImage picture = loadWaiting(responder.url(QStringLiteral("/a.png")));
    EXPECT_EQ(picture.size(), QSize(40, 30));
    // The request's Accept header asked for any image type.
    EXPECT_EQ(responder.lastAccept(), "image/*");
}

TEST_F(RemoteImageCacheTest, largePictureIsScaledToItsLongestSide)
{
    responder.serve(QStringLiteral("/wide.png"), PictureResponder::picture(png(QSize(2560, 400))));
    // 2560×400 halved keeps its 6.4:1 shape, giving 1280×200.
    EXPECT_EQ(loadWaiting(responder.url(QStringLiteral("/wide.png"))).size(), QSize(1280, 200));
}

TEST_F(RemoteImageCacheTest, cachedPictureSendsNothing)
{
    responder.serve(QStringLiteral("/a.png"), PictureResponder::picture(png(QSize(8, 8))));
    ASSERT_FALSE(loadWaiting(responder.url(QStringLiteral("/a.png"))).isNull());
    EXPECT_FALSE(loadWaiting(responder.url(QStringLiteral("/a.png"))).isNull());
    // The second load came from the cache, so the responder saw only one request.
    EXPECT_EQ(responder.requests(QStringLiteral("/a.png")), 1);
}

// `answer` builds a fresh answer when each test runs; `name` becomes the test's name.
struct FailureCase
{
    const char *name;
    std::function<PictureAnswer()> answer;
};

// Lets gtest print a case by its name.
void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class RemoteFailures : public RemoteImageCacheTest, public testing::WithParamInterface<FailureCase>
{};

// Each ends well before the 10 s transfer time-out, and is remembered.
TEST_P(RemoteFailures, keepThePlaceholderAndAreNotAskedAgain)
{
    responder.serve(QStringLiteral("/p"), GetParam().answer());
    // The first load may take long with a large body; the second has only 1 s, and the single
    // request shows the failure was remembered and not fetched again.
    EXPECT_TRUE(loadWaiting(responder.url(QStringLiteral("/p")), 8000).isNull());
    EXPECT_TRUE(loadWaiting(responder.url(QStringLiteral("/p")), 1000).isNull());
    EXPECT_EQ(responder.requests(QStringLiteral("/p")), 1);
}

// One MiB past the cache's body limit.
constexpr qint64 overLimit = RemoteImageCache::bodyLimit + 1024 * 1024;

const FailureCase failureCases[] = {
    {"notFound",
     [] {
         PictureAnswer answer = PictureResponder::picture(png(QSize(8, 8)));
         answer.status = 404;
         return answer;
     }},
    {"notAPicture", [] { return PictureResponder::picture("<html>hello</html>", "image/png"); }},
    {"declaredBodyOverLimit", [] { return PictureResponder::filler(1024, overLimit); }},
    {"streamedBodyOverLimit", [] { return PictureResponder::filler(overLimit, std::nullopt); }},
    {"sideOverLimit", [] { return PictureResponder::picture(png(QSize(16385, 1))); }},
    {"overFiftyMegapixels",
     [] { return PictureResponder::picture(pngClaiming(QSize(8000, 7000))); }},
};

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(RemoteImageCache, RemoteFailures, testing::ValuesIn(failureCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The held answer keeps the first transfer under way. The load's scope closes once the responder
// has seen that request, so the load is destroyed mid-transfer. The second request shows a
// cancelled load is not remembered as a failure.
TEST_F(RemoteImageCacheTest, cancelledLoadLoadsLater)
{
    PictureAnswer slow = PictureResponder::picture(png(QSize(8, 8)));
    slow.holdFirst = true;
    responder.serve(QStringLiteral("/slow.png"), slow);
    {
        const std::unique_ptr<RemoteImageLoad> load =
            cache.load(responder.url(QStringLiteral("/slow.png")));
        EXPECT_TRUE(eventually(
            [this] { return responder.requests(QStringLiteral("/slow.png")) == 1; }, 5000));
    }
    EXPECT_FALSE(loadWaiting(responder.url(QStringLiteral("/slow.png"))).isNull());
    EXPECT_EQ(responder.requests(QStringLiteral("/slow.png")), 2);
}

TEST_F(RemoteImageCacheTest, clearedCacheKeepsNothingAndAsksAgain)
{
    responder.serve(QStringLiteral("/a.png"), PictureResponder::picture(png(QSize(8, 8))));
    const QUrl address = responder.url(QStringLiteral("/a.png"));
    ASSERT_FALSE(loadWaiting(address).isNull());
    // The disk cache may write after the load finishes, hence the wait.
    ASSERT_TRUE(eventually([&] { return diskCacheNames(diskCache.path(), address); }));

    cache.clear();

    // After clear, no file names the address any more, and the next load asks the responder again.
    EXPECT_TRUE(eventually([&] { return !diskCacheNames(diskCache.path(), address); }));
    EXPECT_FALSE(loadWaiting(address).isNull());
    EXPECT_EQ(responder.requests(QStringLiteral("/a.png")), 2);
}

TEST_F(RemoteImageCacheTest, clearingEndsATransferUnderWayWithoutAPicture)
{
    PictureAnswer slow = PictureResponder::picture(png(QSize(8, 8)));
    slow.holdFirst = true;
    responder.serve(QStringLiteral("/slow.png"), slow);
    const QUrl address = responder.url(QStringLiteral("/slow.png"));
    const std::unique_ptr<RemoteImageLoad> load = cache.load(address);
    QSignalSpy finished(load.get(), &RemoteImageLoad::finished);
    ASSERT_TRUE(
        eventually([this] { return responder.requests(QStringLiteral("/slow.png")) == 1; }));

    // Clearing while the first request is held ends that load with a null picture; a later load
    // still fetches, making a second request.
    cache.clear();

    ASSERT_TRUE(eventually([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(finished.first().first().value<QImage>().isNull());
    EXPECT_FALSE(loadWaiting(address).isNull());
    EXPECT_EQ(responder.requests(QStringLiteral("/slow.png")), 2);
}

// File, FTP and data addresses each end with a null picture.
TEST_F(RemoteImageCacheTest, onlyWebAddressesAreLoaded)
{
    for (const char *address :
         {"file:///etc/hostname", "ftp://127.0.0.1/a.png", "data:image/png;base64,AA=="})
        EXPECT_TRUE(loadWaiting(QUrl(QString::fromLatin1(address))).isNull()) << address;
}

} // namespace
