#include "clips/ContentHash.h"
#include "clips/SecureRandom.h"
#include "library/LibraryModel.h"
#include "platform/TextRecognizer.h"
#include "store/ClipTable.h"
#include "store/LibraryMigrations.h"
#include "store/LibraryStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Reads nothing: the copy's way into the library is what is measured here.
class SilentRecognizer : public TextRecognizer
{
public:
    QFuture<QString> recognize(const QString &) override
    {
        return QtFuture::makeReadyFuture(QString());
    }
};

// A library file of the given size, built once per run in one transaction.
QString libraryOf(const QTemporaryDir &folder, int clipCount)
{
    static std::map<int, QString> built;
    if (const auto found = built.find(clipCount); found != built.end())
        return found->second;
    const QString path = folder.filePath(QStringLiteral("library-%1.sqlite").arg(clipCount));
    const auto database = Database::openFile(path);
    database->migrate(libraryMigrations());
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-365);
    const QString page =
        QStringLiteral("A page of saved text about rivers and bridges. ").repeated(20);
    database->write([&](Connection &db) {
        for (int i = 0; i < clipCount; ++i) {
            const QString text =
                (i % 10 < 7 ? QStringLiteral("snippet %1") : page + QStringLiteral("%1")).arg(i);
            const Clip clip{.id = SecureRandom::uuid(),
                            .createdAt = start.addSecs(i * 60),
                            .kind = ClipKind::Text,
                            .text = text,
                            .contentHash = ContentHash::ofText(text)};
            ClipTable::insert(db, ClipRecord{clip, false, std::nullopt});
        }
    });
    built.emplace(clipCount, path);
    return path;
}

QByteArray screenshotPng()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    for (int line = 0; line < 40; ++line)
        painter.drawText(80, 60 + line * 50,
                         QStringLiteral("Line %1 of a screenshot with some text").arg(line));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

// From handing a copy to the model until the recent list shows its row.
void measureCopies(benchmark::State &state, const std::function<CopyEvent(int)> &copy)
{
    static QTemporaryDir folder;
    const auto store = LibraryStore::openFile(libraryOf(folder, int(state.range(0))),
                                              folder.filePath(QStringLiteral("images")));
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    LibraryModel::Environment environment{.settings = &settings,
                                          .recognizer = std::make_shared<SilentRecognizer>()};
    LibraryModel model(*store, std::nullopt, std::move(environment));
    int iteration = 0;
    for (auto _ : state) {
        const CopyEvent event = copy(iteration++);
        const QString hash =
            event.image ? ContentHash::ofData(*event.image) : ContentHash::ofText(event.text);
        QElapsedTimer timer;
        timer.start();
        model.ingest(event);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() &&
               (model.recent().isEmpty() || model.recent().first().contentHash != hash))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_TextCopyToObservedRow(benchmark::State &state)
{
    measureCopies(state, [](int i) {
        return CopyEvent{.text = QStringLiteral("copied text number %1").arg(i),
                         .at = QDateTime::currentDateTimeUtc()};
    });
}

void BM_PictureCopyToObservedRow(benchmark::State &state)
{
    static const QByteArray base = screenshotPng();
    measureCopies(state, [](int i) {
        QByteArray png = base;
        png.append(QByteArray::number(i)); // a different picture each time, as far as the hash goes
        return CopyEvent{.image = png,
                         .imageSize = ImageSize{3840, 2160},
                         .at = QDateTime::currentDateTimeUtc()};
    });
}

} // namespace

BENCHMARK(BM_TextCopyToObservedRow)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureCopyToObservedRow)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Drawing the screenshot needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
