#include "base/Clock.h"
#include "library/LibraryModel.h"
#include "present/MarkdownSegments.h"
#include "store/LibraryStore.h"
#include "ui/reader/ArticleReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

// About 1 MB of the Markdown a server extracts from a long page: headings, paragraphs
// with emphasis, code spans and links, lists, quotes, code and pictures.
QString megabyteArticle()
{
    QString markdown;
    for (int section = 0; markdown.size() < 1'000'000; ++section) {
        markdown += QStringLiteral("## Section %1\n\n").arg(section);
        for (int paragraph = 0; paragraph < 4; ++paragraph)
            markdown +=
                QStringLiteral(
                    "Kestrels *hover* into the wind and **drop** on voles; see the "
                    "[field notes](https://example.com/notes/%1) and `wing_loading` figures. The "
                    "survey counted birds along hedges, verges and the edges of open fields, where "
                    "short grass makes prey easy to see from above.\n\n")
                    .arg(section);
        markdown += QStringLiteral("- small falcon\n- hovers\n1. spring\n2. summer\n\n");

        if (section % 10 == 0)
            markdown += QStringLiteral("![Kestrel](https://example.com/k%1.png)\n\n").arg(section);
    }
    return markdown;
}

void articleParsed(benchmark::State &state)
{
    const QString markdown = megabyteArticle();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownSegments::of(MarkdownBlocks::parse(markdown)));
    state.SetBytesProcessed(state.iterations() * markdown.size() * 2);
}
BENCHMARK(articleParsed)->Unit(benchmark::kMillisecond);

// The reader opening a 1 MB article that the server has already answered: until the first
// slice of text is drawn, until the last piece is set, and the longest single pass of the
// main thread's event loop on the way.
void readerWithMegabyteArticle(benchmark::State &state)
{
    QTemporaryDir folder;
    auto store = LibraryStore::openInMemory(folder.filePath(QStringLiteral("images")));
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    LibraryModel model(*store, std::nullopt, {.settings = &settings});
    Clip clip{.id = QUuid::createUuid(),
              .createdAt = QDateTime::currentDateTimeUtc(),
              .kind = ClipKind::Url,
              .text = QStringLiteral("https://example.com/kestrels"),
              .contentHash = QStringLiteral("bench")};
    clip = store->ingest(clip);
    const Article article{.markdown = megabyteArticle(), .title = QStringLiteral("Kestrels")};
    double firstScreen = 0;
    double done = 0;
    double longestStep = 0;
    for (auto _ : state) {
        ReaderEnvironment environment{
            .apiBase = QUrl(QStringLiteral("http://127.0.0.1:9")),
            .clock = std::shared_ptr<Clock>(&SystemClock::shared(), [](Clock *) {})};
        environment.article = [&](const APIClient &, const QUuid &) {
            return QtFuture::makeReadyFuture(article);
        };
        ArticleReader reader(model, clip, environment);
        reader.resize(720, 900);
        QElapsedTimer clock;
        clock.start();
        // A step is one pass of the event loop; between passes the thread rests briefly
        // instead of spinning, as a waiting event loop would.
        double longest = 0;
        reader.show();
        double shownAt = -1;
        while (!reader.isSet()) {
            const qint64 before = clock.nsecsElapsed();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, (clock.nsecsElapsed() - before) / 1e6);
            QThread::usleep(200);
            if (shownAt < 0 && !reader.body()->document()->isEmpty()) {
                reader.repaint();
                shownAt = clock.nsecsElapsed() / 1e6;
            }
        }
        firstScreen += shownAt;
        done += clock.nsecsElapsed() / 1e6;
        longestStep = std::max(longestStep, longest);
    }
    state.counters["first_screen_ms"] = firstScreen / double(state.iterations());
    state.counters["done_ms"] = done / double(state.iterations());
    state.counters["longest_step_ms"] = longestStep;
}
BENCHMARK(readerWithMegabyteArticle)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
