// What reading one picture's text costs in memory, and whether it is given back once the
// engines have been idle: Pss before a picture copy, right after its text is read, and
// 90 s later. Runs in real time.
#include "BenchSupport.h"
#include "clips/CopyEvent.h"
#include "common/PngBytes.h"
#include "library/LibraryModel.h"
#include "platform/TesseractRecognizer.h"
#include "store/LibraryStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

// The real recognizer, counting the pictures it has finished.
class CountingRecognizer final : public TextRecognizer
{
public:
    // Chains a continuation onto the wrapped recognizer's future, so the count rises only once a
    // picture's text has come back; the text passes through unchanged to whoever waits on the
    // returned future.
    QFuture<QString> recognize(const QString &imagePath) override
    {
        return m_recognizer.recognize(imagePath).then([this](const QString &text) {
            ++m_finished;
            return text;
        });
    }

    int finished() const { return m_finished; }

private:
    TesseractRecognizer m_recognizer;
    // Atomic because the continuation can run on another thread than the one that reads
    // finished().
    std::atomic<int> m_finished = 0;
};

// Twelve lines of black text, 60 pixels apart, on a white 1600 by 900 picture, sized like the
// ImageSize given with the copy, so the recognizer has real text to read.
QByteArray screenshotWithText()
{
    QImage image(1600, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int line = 0; line < 12; ++line)
        painter.drawText(
            60, 80 + line * 60,
            QStringLiteral("Line %1: the quarterly figures are in the report").arg(line));
    painter.end();
    return pngBytes(image);
}

// Turns the event loop in slices of up to 50 ms until done() holds or the deadline passes, then
// asks done() once more, so a condition met during the last slice still counts.
bool processEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

void BM_PictureTextMemory(benchmark::State &state)
{
    for (auto _ : state) {
        FolderLibrary library;
        auto recognizer = std::make_shared<CountingRecognizer>();
        LibraryModel model(
            *library.store, std::nullopt,
            LibraryModel::Environment{.settings = &library.settings, .recognizer = recognizer});
        const QByteArray png = screenshotWithText();
        // A predicate that is never true just lets one second of events run, so start-up work
        // settles before the first reading.
        processEventsUntil([] { return false; }, 1000);

        const double before = pssMegabytes();
        model.ingest(CopyEvent{.image = png,
                               .imageSize = ImageSize{1600, 900},
                               .at = QDateTime::currentDateTimeUtc()});
        // Waits up to a minute for the one ingested picture to be read; on time-out the run is
        // skipped and leaves without setting any counter.
        if (!processEventsUntil([&] { return recognizer->finished() == 1; }, 60'000)) {
            state.SkipWithError("the picture's text was never read");
            return;
        }
        const double after = pssMegabytes();
        // Ninety seconds with nothing to wait for, giving the engines time to go idle before the
        // last reading.
        processEventsUntil([] { return false; }, 90'000);
        const double later = pssMegabytes();

        state.counters["pss_before_mb"] = before;
        state.counters["pss_after_mb"] = after;
        state.counters["pss_90s_later_mb"] = later;
        // Positive while memory taken for the picture is still held; 210.0 MB before and 214.5 MB
        // later reports 4.5 MB kept.
        state.counters["kept_mb"] = later - before;
    }
}
BENCHMARK(BM_PictureTextMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
