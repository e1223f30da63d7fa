// The clip inspector on the offscreen platform, 420 wide inside a scroll area as the library
// window holds it: showing one clip after another of mixed kinds, opening a megabyte of code
// and a megabyte of text, and unfolding a listing of 30,000 lines. Each figure runs from the
// call to the end of the first paint of what the scroll area shows.
#include "BenchSupport.h"
#include "base/Clock.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/inspector/CodeBlock.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// What a host gives the inspector, and the scroll area it sits in.
struct Host
{
    // Members are built in the order declared: names needs applications, display needs names,
    // images needs folder and applications, and kit needs display and images. The area comes last,
    // so it is destroyed first and deletes the inspector while kit still exists.
    QTemporaryDir folder;
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names, DisplayCalendar{QLocale(QLocale::English), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};
    KitImages images{folder.filePath(QStringLiteral("images")),
                     folder.filePath(QStringLiteral("web")), applications};
    KitContext kit{display, SystemClock::shared(), images};
    QScrollArea area;
    // Owned by the area once setWidget hands it over.
    ClipInspector *inspector = new ClipInspector(kit);

    Host()
    {
        // The inspector is sized to the viewport, so its width follows the 420 of the area rather
        // than its own hint.
        area.setWidgetResizable(true);
        area.setWidget(inspector);
        area.resize(420, 700);
        area.show();
    }

    // Lays out and paints what the scroll area shows.
    void settle()
    {
        // Runs pending layouts at once instead of waiting for the event loop, so grab() paints the
        // finished layout; DoNotOptimize keeps the pixmap from being dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(area.viewport()->grab());
    }
};

// Every clip is ten minutes old, already processed, on one shelf and with two tags; only kind and
// text differ.
Clip clipOf(ClipKind kind, QString text)
{
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = QDateTime::currentDateTimeUtc().addSecs(-600);
    clip.kind = kind;
    clip.text = std::move(text);
    clip.aiState = AIState::Done;
    clip.collection = Collection::Ideas;
    clip.tags = {QStringLiteral("one"), QStringLiteral("two")};
    return clip;
}

// Each line carries its number, so no two lines of a listing are the same.
QString codeLines(qsizetype lines)
{
    QString code;
    for (qsizetype line = 0; line < lines; ++line)
        code += QStringLiteral("    if (value%1 > limit) return String(\"line %1\");\n").arg(line);
    return code;
}

// Appends whole samples, so the text reaches at least 1,000,000 characters and passes it by less
// than one sample.
QString megabyteOf(const QString &sample)
{
    QString text;
    while (text.size() < 1'000'000)
        text += sample;
    return text;
}

// Every callback does nothing, so the timing covers only showing the clip.
ClipInspector::Options library()
{
    ClipInspector::Options options;
    options.perform = [](const ClipVerb &) {};
    options.editing =
        ClipEditing{[](std::optional<Collection>) {}, [](const std::optional<QStringList> &) {},
                    [](const QString &) {}, [] {}};
    return options;
}

void switchingMixedClips(benchmark::State &state)
{
    Host host;
    QList<Clip> clips;
    Clip link = clipOf(ClipKind::Url, QStringLiteral("https://example.org/a/page"));
    link.title = QStringLiteral("A page worth reading later, with a long title");
    link.summary = QStringLiteral("What the page says, in two sentences. And a second one.");
    Clip secret = clipOf(ClipKind::Text, QStringLiteral("sk-live-0123456789"));
    secret.sensitive = SensitiveReason::ApiKey;
    clips << clipOf(ClipKind::Text, QStringLiteral("Call the plumber about the kitchen tap"))
          << link << clipOf(ClipKind::Code, codeLines(40))
          << clipOf(ClipKind::Color, QStringLiteral("#3A7BD5"))
          << clipOf(ClipKind::Markdown, QStringLiteral("# Plan\n\n- one\n- two\n\n> quote"))
          << secret << clipOf(ClipKind::File, QStringLiteral("/home/ada/a.pdf\n/home/ada/b.csv"));
    // Walks the seven clips in turn, wrapping with the modulo, and gives each a new id so no two
    // shows share one.
    qsizetype next = 0;
    for (auto _ : state) {
        Clip clip = clips[next++ % clips.size()];
        clip.id = QUuid::createUuid();
        host.inspector->show(clip, library());
        host.settle();
    }
}

void megabyteCodeClip(benchmark::State &state)
{
    Host host;
    const QString code = megabyteOf(codeLines(200));
    for (auto _ : state) {
        host.inspector->show(clipOf(ClipKind::Code, code), library());
        host.settle();
    }
}

void showAllOfThirtyThousandLines(benchmark::State &state)
{
    Host host;
    const QString code = codeLines(30'000);
    for (auto _ : state) {
        // Showing the listing, settling it and finding the button named fold are left out of the
        // time; only the click and the paint it causes are counted.
        state.PauseTiming();
        host.inspector->show(clipOf(ClipKind::Code, code), library());
        host.settle();
        auto *fold = host.inspector->findChild<QAbstractButton *>(QStringLiteral("fold"));
        state.ResumeTiming();
        fold->click();
        host.settle();
    }
}

void megabyteTextClip(benchmark::State &state)
{
    Host host;
    const QString text = megabyteOf(QStringLiteral("Words of a long note that goes on and on. "));
    for (auto _ : state) {
        // Built in the loop, with its title set each time, so each show gets a fresh clip holding
        // the shared megabyte.
        Clip clip = clipOf(ClipKind::Text, text);
        clip.title = QStringLiteral("A long note");
        host.inspector->show(clip, library());
        host.settle();
    }
}

} // namespace

BENCHMARK(switchingMixedClips)->Unit(benchmark::kMillisecond);
BENCHMARK(megabyteCodeClip)->Unit(benchmark::kMillisecond);
BENCHMARK(showAllOfThirtyThousandLines)->Unit(benchmark::kMillisecond);
BENCHMARK(megabyteTextClip)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
