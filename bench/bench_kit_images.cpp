#include "PictureResponder.h"
#include "ui/clipkit/ClipThumb.h"
#include "ui/clipkit/RemoteImageCache.h"
#include "ui/clipkit/RemoteImageLoad.h"
#include "ui/clipkit/Thumbnail.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// A screenshot-like picture: flat panels on a gradient, each pixel varied by up to noise
// levels, so that it neither compresses to nothing nor is pure noise.
QImage screenshot(QSize size, int noise)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient wash(0, 0, size.width(), size.height());
    wash.setColorAt(0, QColor(0x2B3A55));
    wash.setColorAt(1, QColor(0xCE7B91));
    painter.fillRect(picture.rect(), wash);
    for (int panel = 0; panel < 40; ++panel) {
        const int x = (panel % 8) * size.width() / 8;
        const int y = (panel / 8) * size.height() / 5;
        painter.fillRect(x + 12, y + 12, size.width() / 8 - 24, size.height() / 5 - 24,
                         QColor::fromHsv(panel * 9, 40, 240));
    }
    painter.end();
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] ^= random.bounded(noise);
    }
    return picture;
}

qint64 threadCpuNs()
{
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return qint64(spent.tv_sec) * 1'000'000'000 + spent.tv_nsec;
}

// The library's images folder with one picture in it.
struct ImagesFolder
{
    QTemporaryDir root;

    QString path() const { return root.path() + QStringLiteral("/images"); }
    QUrl save(const QImage &picture, const QString &name) const
    {
        QDir().mkpath(path());
        const QString file = QDir(path()).filePath(name);
        picture.save(file, "PNG");
        return QUrl::fromLocalFile(file);
    }
};

// Choosing the thumbnail's content and painting an image clip's decoded picture at 40 px,
// as a list row does on every repaint.
void cachedThumbnail40(benchmark::State &state)
{
    ImagesFolder folder;
    QThreadPool decoders;
    Thumbnail thumbnails(folder.path(), decoders);
    Clip clip;
    clip.kind = ClipKind::Image;
    clip.imageURL =
        folder.save(screenshot(QSize(1600, 1000), 2), QStringLiteral("a.png")).toString();
    QEventLoop wait;
    QObject::connect(&thumbnails, &Thumbnail::loaded, &wait, &QEventLoop::quit);
    if (!thumbnails.load(QUrl(*clip.imageURL)))
        wait.exec();
    const ThumbSources sources{[&](const QUrl &file) { return thumbnails.load(file); },
                               [](const std::optional<QString> &) { return std::nullopt; }};
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (auto _ : state) {
        const ThumbContent content = ThumbContent::choose(clip, sources);
        ClipThumb::paint(painter, QRectF(0, 0, 40, 40), content, QImage(), QPalette());
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(cachedThumbnail40);

// A 4K screenshot from its file to a decoded thumbnail, on a fresh cache each time. The
// main thread's own CPU time is counted apart.
void screenshotToThumbnail(benchmark::State &state)
{
    ImagesFolder folder;
    const QUrl file = folder.save(screenshot(QSize(3840, 2160), 2), QStringLiteral("4k.png"));
    QThreadPool decoders;
    qint64 mainNs = 0;
    for (auto _ : state) {
        Thumbnail thumbnails(folder.path(), decoders);
        QEventLoop wait;
        QObject::connect(&thumbnails, &Thumbnail::loaded, &wait, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        const qint64 cpuBefore = threadCpuNs();
        thumbnails.load(file);
        wait.exec();
        mainNs += threadCpuNs() - cpuBefore;
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
    }
    state.counters["main_thread_ms"] = benchmark::Counter(mainNs / 1e6 / state.iterations());
}
BENCHMARK(screenshotToThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 1 MB JPEG from a loopback server to a decoded picture; a new address each time, so
// neither cache answers.
void loopbackJpegToPicture(benchmark::State &state)
{
    QTemporaryDir diskCache;
    QThreadPool decoders;
    PictureResponder responder;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    screenshot(QSize(2400, 1600), 96).save(&buffer, "JPEG", 90);
    responder.serve(QStringLiteral("/photo.jpg"), PictureResponder::picture(jpeg, "image/jpeg"));
    RemoteImageCache cache(diskCache.path(), decoders);
    int round = 0;
    for (auto _ : state) {
        QUrl url = responder.url(QStringLiteral("/photo.jpg"));
        url.setQuery(QStringLiteral("n=%1").arg(++round));
        QElapsedTimer wall;
        wall.start();
        const std::unique_ptr<RemoteImageLoad> load = cache.load(url);
        QEventLoop wait;
        QObject::connect(load.get(), &RemoteImageLoad::finished, &wait, &QEventLoop::quit);
        wait.exec();
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
    }
    state.counters["body_kb"] = benchmark::Counter(jpeg.size() / 1024.0);
}
BENCHMARK(loopbackJpegToPicture)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
