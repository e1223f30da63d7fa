/*
 * Drives the library model end to end with the real text recognizer. Each case draws lines of text
 * onto a white picture and ingests it as a copy. It then polls the store until the clip's text
 * carries the image-text marker, and checks the recognised text, the clip's pending AI state and
 * the PNG saved under its content hash. The fixture builds the store, settings and model inside
 * one temporary folder, so every test starts from an empty library.
 */
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/OffscreenGui.h"
#include "common/PngBytes.h"
#include "common/QtPrinters.h"
#include "library/ImageText.h"
#include "library/LibraryModel.h"
#include "platform/TesseractRecognizer.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pictures with text drawn by the test, read by the real recognizer through the model.
class RecognisedPicture : public testing::Test
{
protected:
    // A QImage painted with QPainter needs a GUI application object, so one offscreen instance is
    // made once for the whole suite.
    static void SetUpTestSuite() { ensureOffscreenGuiApplication(); }

    // Members are built in declaration order: the temporary folder exists before the store and the
    // settings file are opened inside it, and the model is built last from both.
    RecognisedPicture()
        : store(LibraryStore::openFile(folder.filePath(u"library.sqlite"_s),
                                       folder.filePath(u"images"_s)))
        , settings(folder.filePath(u"settings.ini"_s), QSettings::IniFormat)
        , model(*store, std::nullopt,
                LibraryModel::Environment{.settings = &settings,
                                          .recognizer = std::make_shared<TesseractRecognizer>()})
    {}

    static QByteArray drawn(const QStringList &lines, const QString &family, int pixelSize)
    {
        // Height is a 120-pixel base plus 90 pixels per line, so two lines give 900×300, the size
        // later passed with the copy.
        QImage image(900, 120 + 90 * int(lines.size()), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(family);
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int index = 0; index < lines.size(); ++index)
            painter.drawText(40, 80 + 90 * index, lines[index]);
        painter.end();
        return pngBytes(image);
    }

    std::optional<Clip> storedPicture(const QByteArray &png)
    {
        LibraryFilter all;
        all.scope = LibraryFilter::Scope::recent();
        for (const Clip &clip : store->fetch(all)) {
            // Matching on the hash of the exact PNG bytes finds only the picture this case drew.
            if (clip.contentHash == ContentHash::ofData(png))
                return clip;
        }
        return std::nullopt;
    }

    // Copies the picture and waits until its text has been read.
    Clip copied(const QByteArray &png)
    {
        // The size is fixed at 900×300, which matches the drawn picture because every case draws
        // two lines.
        model.ingest(CopyEvent{
            .image = png, .imageSize = ImageSize{900, 300}, .at = QDateTime::currentDateTimeUtc()});
        std::optional<Clip> clip;
        // Recognition finishes later, so the store is polled for up to 60 seconds, and a clip
        // whose text has no marker yet counts as not read.
        if (eventually(
                [&] {
                    clip = storedPicture(png);
                    return clip && clip->text.contains(ImageText::marker);
                },
                60'000))
            return *clip;
        ADD_FAILURE() << "the picture's text was never read";
        // An empty Clip lets the caller's own expectations still run and fail visibly.
        return {};
    }

    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store;
    QSettings settings;
    LibraryModel model;
};

TEST_F(RecognisedPicture, TextFollowsTheMarkerAndThePictureIsStoredUnderItsHash)
{
    const struct
    {
        QStringList lines;
        const char *family;
        int pixelSize;
        QString text;
    } cases[] = {
        {{u"Meeting moved to Thursday"_s, u"Room 4B at 10:30"_s},
         "DejaVu Sans",
         32,
         u"Meeting moved to Thursday\nRoom 4B at 10:30"_s},
        {{u"复制的文字会保存在这里"_s, u"今天下午三点开会"_s},
         "Noto Sans CJK SC",
         40,
         u"复制的文字会保存在这里\n今天下午三点开会"_s},
    };
    for (const auto &example : cases) {
        const QByteArray png =
            drawn(example.lines, QString::fromLatin1(example.family), example.pixelSize);
        const Clip clip = copied(png);
        // Expected text is the image summary, then the marker, then the recognised lines joined by
        // newlines.
        EXPECT_EQ(clip.text, u"Image · 900×300"_s + ImageText::marker + example.text);
        EXPECT_EQ(clip.aiState, AIState::Pending) << "a picture with words is filed by them";
        // The picture is kept under images/ as its content hash plus .png, and its bytes must
        // equal the drawn PNG.
        QFile file(folder.filePath(u"images/"_s + ContentHash::ofData(png) + u".png"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), png);
    }
}

} // namespace
