#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceRecord.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QDateTime benchNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc());
}

Clip benchClip(ClipKind kind, const QString &text, int index)
{
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = benchNow().addSecs(-60 * index);
    clip.updatedAt = clip.createdAt;
    clip.kind = kind;
    clip.text = text;
    clip.aiState = AIState::Done;
    return clip;
}

const SourceName names;
const DisplayContext display{names, DisplayCalendar{}, QStringLiteral("/home/ada")};

// Records made, laid out and painted for a grid of mixed cards, as a frame of the library.
void BM_FiftyMixedCards(benchmark::State &state)
{
    QList<Clip> clips;
    for (int i = 0; i < 50; ++i) {
        const ClipKind kind = allClipKinds().at(i % allClipKinds().size());
        clips.append(benchClip(
            kind, QStringLiteral("Card %1 with some words to wrap across lines").arg(i), i));
    }
    QImage target(248, 188, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        for (const Clip &clip : clips) {
            const FaceInput input(clip, benchNow(), CardTab::none(), QStringLiteral("words"),
                                  display, {});
            const FaceRecord record = FaceRecords::of(input);
            FaceRecords::paint(painter, record, QRectF(0, 0, 248, 188), FaceTheme{});
        }
    }
}
BENCHMARK(BM_FiftyMixedCards)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
