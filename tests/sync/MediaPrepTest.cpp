/*
 * Checks MediaPrep::jpeg, which turns a picture file into optional JPEG bytes: a large picture
 * comes back scaled down, a tagged rotation comes back applied, a hard-to-compress picture comes
 * back small enough to fit MediaPrep::maxBytes, and a file that is not a picture or does not exist
 * gives nothing. Each test writes its input into the fixture's temporary folder, hands over the
 * path, and decodes the result to check its size and pixels.
 */
#include "sync/MediaPrep.h"

#include "common/QtPrinters.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

class MediaPrepTest : public testing::Test
{
protected:
    // Writes the image into the temporary folder and returns its path; a failed save is reported
    // but the path is still returned.
    QString save(const QImage &image, const char *name, const char *format = "png") const
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    static QImage decoded(const QByteArray &jpeg)
    {
        QBuffer buffer;
        buffer.setData(jpeg);
        // The format is forced to JPEG, so the result is read as a JPEG whatever the bytes begin
        // with.
        return QImageReader(&buffer, "jpeg").read();
    }

    // Random colour per pixel: hard to compress, so the quality decides the size.
    static QImage noise(int width, int height, unsigned seed)
    {
        QImage image(width, height, QImage::Format_RGB32);
        std::mt19937 random(seed);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = random() | 0xFF000000u;
        }
        return image;
    }

    QTemporaryDir dir;
};

TEST_F(MediaPrepTest, LargePictureIsScaledToTheLongerSide)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const std::optional<QByteArray> jpeg = MediaPrep::jpeg(save(image, "wide.jpg", "jpeg"));
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    const QImage result = decoded(*jpeg);
    // Scaling 6000 by 4000 to a longer side of 2048 keeps the aspect ratio: 4000 × 2048 / 6000 =
    // 1365.3, which is 1365.
    EXPECT_EQ(result.size(), QSize(2048, 1365));
}

TEST_F(MediaPrepTest, RotatedPictureIsPreparedUpright)
{
    // A JPEG whose orientation tag says "rotate 90° clockwise": 40 by 20 as stored.
    QImage stored(40, 20, QImage::Format_RGB32);
    stored.fill(Qt::white);
    QPainter(&stored).fillRect(0, 0, 10, 20, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(stored.save(&buffer, "jpeg", 95));
    // APP1 Exif segment with one IFD entry: Orientation (0x0112) = 6.
    const QByteArray exif = QByteArray::fromHex("FFE10022457869660000"
                                                "4D4D002A00000008"
                                                "0001"
                                                "011200030000000100060000"
                                                "00000000");
    // Placed after the first two bytes, so it is the first segment a reader meets.
    bytes.insert(2, exif);
    QFile file(dir.filePath(u"rotated.jpg"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const std::optional<QByteArray> jpeg = MediaPrep::jpeg(file.fileName());
    ASSERT_TRUE(jpeg);
    const QImage upright = decoded(*jpeg);
    EXPECT_EQ(upright.size(), QSize(20, 40));
    // Turning clockwise moves the black left columns to the top, so row 2 is dark and row 38 is
    // white.
    EXPECT_LT(qGray(upright.pixel(10, 2)), 60) << "the dark band moved to the top";
    EXPECT_GT(qGray(upright.pixel(10, 38)), 200);
}

TEST_F(MediaPrepTest, QualityDropsUntilThePictureFits)
{
    const QImage image = noise(2048, 2048, 1);
    const auto encoded = [&image](int quality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "jpeg", quality);
        return bytes;
    };
    // These two checks pin the fixture between the two qualities, so the final check means
    // something.
    ASSERT_GT(encoded(82).size(), MediaPrep::maxBytes) << "the fixture must be too large at 82";
    ASSERT_LE(encoded(65).size(), MediaPrep::maxBytes) << "and small enough at 65";

    const std::optional<QByteArray> jpeg = MediaPrep::jpeg(save(image, "noise.png"));
    ASSERT_TRUE(jpeg);
    // The output must match the size of the quality-65 encoding, the one the bounds above show to
    // fit.
    EXPECT_EQ(jpeg->size(), encoded(65).size());
}

TEST_F(MediaPrepTest, UnreadableFilesGiveNothing)
{
    QFile text(dir.filePath(u"notes.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_EQ(MediaPrep::jpeg(text.fileName()), std::nullopt);
    EXPECT_EQ(MediaPrep::jpeg(dir.filePath(u"missing.png"_s)), std::nullopt);
}

} // namespace
