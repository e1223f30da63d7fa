/*
 * Checks that TesseractRecognizer reads text drawn into PNG pictures in a temporary folder. It
 * also checks that it returns an empty string for anything that is not a readable picture, and
 * that concurrent jobs share a bounded number of engines. An engine left idle for a minute on a
 * ManualClock is freed. The fixture draws pictures with QPainter, blocks on each QFuture, and
 * polls the clock until the recognizer has registered a wait. The idle tests need that wait
 * registered before they advance the clock.
 */
#include "platform/TesseractRecognizer.h"

#include "common/Eventually.h"
#include "common/OffscreenGui.h"
#include "common/QtPrinters.h"
#include "fakes/ManualClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Text to draw: each entry of lines goes on its own row, in the font family at pixelSize pixels.
struct Drawing
{
    QStringList lines;
    QString family;
    int pixelSize;
};

class TesseractRecognizerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ensureOffscreenGuiApplication(); }

    QString drawnPicture(const Drawing &drawing, const QString &fileName = "text.png") const
    {
        // The height grows by 90 pixels per line plus a 120-pixel margin, so two lines give a
        // 900×300 picture.
        QImage image(900, 120 + 90 * int(drawing.lines.size()), QImage::Format_RGB32);
        // The RGB32 buffer starts undefined, so it is filled white to give black text a clean
        // background.
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(drawing.family);
        font.setPixelSize(drawing.pixelSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int index = 0; index < drawing.lines.size(); ++index)
            painter.drawText(40, 80 + 90 * index, drawing.lines[index]);
        // Painting is finished before the image is written out.
        painter.end();
        const QString path = m_folder.filePath(fileName);
        // EXPECT rather than ASSERT, so the path is still returned and the caller's comparison
        // also reports the failure.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Writes raw bytes under any name, so a file can carry a .png name without holding a picture;
    // QFile closes it on leaving scope.
    QString writtenFile(const QString &fileName, const QByteArray &contents) const
    {
        const QString path = m_folder.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // Blocks until the job ends and returns its single result, which the tests compare as plain
    // text.
    static QString recognized(TextRecognizer &recognizer, const QString &path)
    {
        QFuture<QString> future = recognizer.recognize(path);
        future.waitForFinished();
        return future.result();
    }

    // The engine's release is scheduled from the event loop once the job hands it back.
    bool releaseScheduled()
    {
        // Polls until something waits on the manual clock, giving up after 10'000; until then
        // advancing the clock would free nothing.
        return eventually([this] { return m_clock.pendingWaits() > 0; }, 10'000);
    }

    // Declaration order matters: m_clock must be constructed before m_recognizer, which is given
    // it in its initializer, and the recognizer is destroyed first.
    QTemporaryDir m_folder;
    ManualClock m_clock;
    TesseractRecognizer m_recognizer{QString::fromLatin1(TesseractRecognizer::defaultLanguages),
                                     m_clock};
};

// Latin and CJK text at two sizes; lines drawn on separate rows must come back joined by a single
// "\n".
TEST_F(TesseractRecognizerTest, readsDrawnTextExactly)
{
    const struct
    {
        Drawing drawing;
        QString text;
    } cases[] = {
        {{{"Invoice 2026 total 42"}, "DejaVu Sans", 32}, "Invoice 2026 total 42"},
        {{{"Meeting moved to Thursday", "Room 4B at 10:30"}, "DejaVu Sans", 32},
         "Meeting moved to Thursday\nRoom 4B at 10:30"},
        {{{QString::fromUtf8("复制的文字会保存在这里"), QString::fromUtf8("今天下午三点开会")},
          "Noto Sans CJK SC",
          40},
         QString::fromUtf8("复制的文字会保存在这里\n今天下午三点开会")},
        {{{QString::fromUtf8("请把报告发给我")}, "Noto Sans CJK SC", 24},
         QString::fromUtf8("请把报告发给我")},
    };
    for (const auto &example : cases) {
        // Names the failing case by its expected text.
        SCOPED_TRACE(example.text.toStdString());
        EXPECT_EQ(recognized(m_recognizer, drawnPicture(example.drawing)), example.text);
    }
}

// Three empty results: text bytes under a .png name, a path that does not exist, and a blank
// 900×120 white picture.
TEST_F(TesseractRecognizerTest, givesNothingForWhatIsNotAPicture)
{
    EXPECT_EQ(recognized(m_recognizer, writtenFile("notes.png", "plain words, no picture")),
              QString());
    EXPECT_EQ(recognized(m_recognizer, m_folder.filePath("missing.png")), QString());
    EXPECT_EQ(recognized(m_recognizer, drawnPicture({{}, "DejaVu Sans", 32}, "blank.png")),
              QString());
}

// Twelve jobs on one picture must all read correctly. Afterwards between one and maximumEngines
// engines remain alive.
TEST_F(TesseractRecognizerTest, manyJobsShareAtMostTwoEngines)
{
    const QString path = drawnPicture({{"Invoice 2026 total 42"}, "DejaVu Sans", 32});
    QList<QFuture<QString>> jobs;
    for (int job = 0; job < 12; ++job)
        jobs.append(m_recognizer.recognize(path));
    // Waiting on the last jobs first runs them on this thread while the pool's threads
    // work on the first ones.
    for (auto job = jobs.rbegin(); job != jobs.rend(); ++job) {
        job->waitForFinished();
        EXPECT_EQ(job->result(), "Invoice 2026 total 42");
    }
    EXPECT_GE(m_recognizer.enginesAlive(), 1);
    // The bound is the recognizer's own constant, so the test follows any change to it.
    EXPECT_LE(m_recognizer.enginesAlive(), TesseractRecognizer::maximumEngines);
}

// The idle limit is exactly 60 seconds: alive at 59, gone at 60, and the next recognition creates
// a new engine.
TEST_F(TesseractRecognizerTest, engineIdleForAMinuteIsFreedAndTheNextPictureStartsOne)
{
    const QString path = drawnPicture({{"Invoice 2026 total 42"}, "DejaVu Sans", 32});
    ASSERT_EQ(recognized(m_recognizer, path), "Invoice 2026 total 42");
    // Without this wait the 59 seconds below could pass before the release timer exists.
    ASSERT_TRUE(releaseScheduled());

    m_clock.advance(59s);
    EXPECT_EQ(m_recognizer.enginesAlive(), 1);
    m_clock.advance(1s);
    EXPECT_EQ(m_recognizer.enginesAlive(), 0);

    EXPECT_EQ(recognized(m_recognizer, path), "Invoice 2026 total 42");
    EXPECT_EQ(m_recognizer.enginesAlive(), 1);
}

// A second use at 40 seconds restarts the minute. At 80 seconds, 40 after reuse, the engine lives.
// At 100 seconds, 60 after reuse, it is freed.
TEST_F(TesseractRecognizerTest, usingAnEngineAgainStartsItsIdleMinuteAfresh)
{
    const QString path = drawnPicture({{"Room 4B at 10:30"}, "DejaVu Sans", 32});
    ASSERT_EQ(recognized(m_recognizer, path), "Room 4B at 10:30");
    ASSERT_TRUE(releaseScheduled());
    m_clock.advance(40s);
    ASSERT_EQ(recognized(m_recognizer, path), "Room 4B at 10:30");

    m_clock.advance(40s);
    EXPECT_EQ(m_recognizer.enginesAlive(), 1);
    m_clock.advance(20s);
    EXPECT_EQ(m_recognizer.enginesAlive(), 0);
}

} // namespace
