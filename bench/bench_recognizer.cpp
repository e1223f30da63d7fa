#include "platform/TesseractRecognizer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A 4K screenshot at twice the usual scale: a window with a title, a paragraph of
// English and two lines of Chinese, on a light background with a darker side bar.
QString screenshot(const QTemporaryDir &folder)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 244));
    QPainter painter(&image);
    painter.fillRect(0, 0, 640, 2160, QColor(224, 226, 230));
    painter.setPen(Qt::black);

    QFont title("DejaVu Sans");
    title.setPixelSize(48);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(760, 200, "Quarterly report");

    QFont body("DejaVu Sans");
    body.setPixelSize(32);
    painter.setFont(body);
    const QStringList paragraph = {
        "Revenue grew by 12 percent over the last quarter, led by the new",
        "subscription plans and a steady rise in returning customers.",
        "Support tickets fell to 312, the lowest figure since 2023.",
        "Contact: alice@example.com or call +1 555 0100 before Friday.",
        "Next review: Thursday 14 May at 10:30 in room 4B.",
    };
    for (int line = 0; line < paragraph.size(); ++line)
        painter.drawText(760, 320 + 64 * line, paragraph[line]);

    QFont chinese("Noto Sans CJK SC");
    chinese.setPixelSize(32);
    painter.setFont(chinese);
    painter.drawText(760, 720, QString::fromUtf8("复制的文字会保存在这里"));
    painter.drawText(760, 784, QString::fromUtf8("今天下午三点开会"));
    painter.end();

    const QString path = folder.filePath("screenshot.png");
    image.save(path, "PNG");
    return path;
}

QString recognized(TextRecognizer &recognizer, const QString &path)
{
    QFuture<QString> future = recognizer.recognize(path);
    future.waitForFinished();
    return future.result();
}

// Engines already running, as after the first picture of a session.
void BM_Recognize4KScreenshot(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = screenshot(folder);
    TesseractRecognizer recognizer;
    recognized(recognizer, path);
    for (auto _ : state) {
        const QString text = recognized(recognizer, path);
        if (text.isEmpty())
            state.SkipWithError("no text recognised");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Recognize4KScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The first picture: includes starting an engine.
void BM_Recognize4KScreenshotFirst(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = screenshot(folder);
    for (auto _ : state) {
        TesseractRecognizer recognizer;
        benchmark::DoNotOptimize(recognized(recognizer, path));
    }
}
BENCHMARK(BM_Recognize4KScreenshotFirst)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

// Drawing text needs fonts, hence a QGuiApplication; the offscreen platform needs no
// display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
