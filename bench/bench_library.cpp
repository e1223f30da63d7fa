#include "LibraryFiles.h"
#include "base/LargeBlocks.h"
#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "common/PngBytes.h"
#include "library/CopySink.h"
#include "library/ImageText.h"
#include "library/LibraryLists.h"
#include "library/LibraryModel.h"
#include "platform/TextRecognizer.h"
#include "store/Calendar.h"
#include "store/LibraryStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Counts how long the main thread spends handling events, and its longest single event:
// the time a window would be unable to answer.
class TimedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    // Every thread's events pass here; only the main thread's count.
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool handled = QGuiApplication::notify(receiver, event);
        const qint64 spent = timer.nsecsElapsed();
        busy += spent;
        longest = std::max(longest, spent);
        return handled;
    }

    void reset()
    {
        busy = 0;
        longest = 0;
    }

    qint64 busy = 0;
    qint64 longest = 0;
};

TimedApplication &app()
{
    return *static_cast<TimedApplication *>(QCoreApplication::instance());
}

class SilentRecognizer : public TextRecognizer
{
public:
    QFuture<QString> recognize(const QString &) override
    {
        return QtFuture::makeReadyFuture(QString());
    }
};

const QStringList vocabulary = {
    u"river"_qs,  u"bridge"_qs,  u"meeting"_qs, u"invoice"_qs, u"deploy"_qs, u"garden"_qs,
    u"recipe"_qs, u"travel"_qs,  u"budget"_qs,  u"server"_qs,  u"notes"_qs,  u"design"_qs,
    u"kernel"_qs, u"window"_qs,  u"market"_qs,  u"health"_qs,  u"school"_qs, u"letter"_qs,
    u"planet"_qs, u"camera"_qs,  u"friday"_qs,  u"review"_qs,  u"answer"_qs, u"python"_qs,
    u"report"_qs, u"weekend"_qs, u"ticket"_qs,  u"signal"_qs,  u"summer"_qs, u"coffee"_qs,
};
const QStringList sources = {u"firefox"_qs, u"terminal"_qs, u"editor"_qs,
                             u"mail"_qs,    u"chat"_qs,     u"notes"_qs};
const QStringList tagNames = {u"work"_qs, u"home"_qs, u"rust"_qs, u"later"_qs, u"ideas"_qs};
const QList<Collection> shelves = {Collection::Read,  Collection::Ideas, Collection::Reference,
                                   Collection::Code,  Collection::Tools, Collection::Prompts,
                                   Collection::People};

QString words(std::mt19937 &random, int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(vocabulary[random() % vocabulary.size()]);
    return picked.join(u' ');
}

// 70 % snippets, 30 % pages of about 1,000 characters; five pinned; shelves, tags and
// sources; dates over two years. One clip in 20,000 holds the rare word.
Clip libraryClip(std::mt19937 &random, int index, int count, const QDateTime &now)
{
    const bool page = random() % 10 >= 7;
    QString text = page ? words(random, 140) : words(random, 2 + int(random() % 6));
    if (index % 20'000 == 7)
        text += u" quetzalcoatl"_qs;
    text += u" #%1"_qs.arg(index);
    const QDateTime created = now.addSecs(-qint64(random() % (2 * 365 * 24 * 3600)));
    Clip clip{.id = SecureRandom::uuid(),
              .createdAt = created,
              .kind = random() % 12 == 0 ? ClipKind::Code : ClipKind::Text,
              .text = text,
              .contentHash = ContentHash::ofText(text),
              .sourceApp = sources[random() % sources.size()],
              .aiState = AIState::Done};
    if (random() % 3 != 0)
        clip.collection = shelves[random() % shelves.size()];
    if (random() % 2 == 0)
        clip.tags = {tagNames[random() % tagNames.size()]};
    // Five pinned clips: the recent list still has room for a new copy.
    clip.pinned = index % (count / 5) == 3;
    if (clip.collection == Collection::Read)
        clip.readingValue = int(random() % 100);
    return clip;
}

QString libraryOf(int clipCount)
{
    static LibraryFiles files(libraryClip);
    return files.of(clipCount);
}

QByteArray screenshotPng()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    for (int line = 0; line < 40; ++line)
        painter.drawText(80, 60 + line * 50,
                         u"Line %1 of a screenshot with some text"_qs.arg(line));
    painter.end();
    return pngBytes(image);
}

// A model over the library of the benchmark's size, with its first list shown.
struct OpenLibrary
{
    explicit OpenLibrary(int clipCount)
        : store(LibraryStore::openFile(libraryOf(clipCount), images.path()))
        , settings(images.filePath(u"settings.ini"_qs), QSettings::IniFormat)
        , model(*store, std::nullopt,
                LibraryModel::Environment{.settings = &settings,
                                          .recognizer = std::make_shared<SilentRecognizer>()})
    {
        waitFor([&] { return !model.clips().isEmpty() && model.today(); });
    }

    static bool waitFor(const std::function<bool()> &done)
    {
        const QDeadlineTimer deadline(60'000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return done();
    }

    QTemporaryDir images;
    std::unique_ptr<LibraryStore> store;
    QSettings settings;
    LibraryModel model;
};

bool shows(const QList<Clip> &clips, const QString &hash)
{
    return std::any_of(clips.begin(), clips.end(),
                       [&](const Clip &clip) { return clip.contentHash == hash; });
}

// The main thread's share of a benchmark's iterations: its time handing the work over and
// handling events until the result showed, the time until it showed, and its longest event.
class MainThreadTally
{
public:
    // Starts an iteration; the main thread's events count from here.
    void start()
    {
        app().reset();
        m_timer.start();
    }

    // Ends the handing over, which the main thread did itself.
    void handedOver() { m_handing = m_timer.nsecsElapsed(); }

    // Waits until done and counts the iteration.
    void waitUntil(benchmark::State &state, const std::function<bool()> &done)
    {
        OpenLibrary::waitFor(done);
        m_latency += m_timer.nsecsElapsed();
        const qint64 spent = m_handing + app().busy;
        m_busy += spent;
        m_longest = std::max({m_longest, m_handing, app().longest});
        state.SetIterationTime(double(spent) / 1e9);
    }

    void report(benchmark::State &state) const
    {
        const double runs = double(state.iterations());
        state.counters["main_ms"] = double(m_busy) / 1e6 / runs;
        state.counters["latency_ms"] = double(m_latency) / 1e6 / runs;
        state.counters["longest_event_ms"] = double(m_longest) / 1e6;
    }

private:
    QElapsedTimer m_timer;
    qint64 m_handing = 0;
    qint64 m_busy = 0;
    qint64 m_latency = 0;
    qint64 m_longest = 0;
};

// Copies handed to the model → the last one's row in the list and the recent list.
void copyToRow(benchmark::State &state, int copies)
{
    OpenLibrary library(int(state.range(0)));
    MainThreadTally tally;
    int round = 0;
    QDateTime copiedAt = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const QString stamp =
            QString::number(QDateTime::currentMSecsSinceEpoch()) + u'-' + QString::number(round++);
        // Each copy at a millisecond of its own, as copies made by hand are: the lists order
        // by time, so copies within one millisecond may come in any order.
        copiedAt = std::max(QDateTime::currentDateTimeUtc(), copiedAt.addMSecs(1));
        tally.start();
        QString last;
        for (int index = 0; index < copies; ++index) {
            last = u"copy %1 of run %2"_qs.arg(index).arg(stamp);
            library.model.copySink().take(CopyEvent{.text = last, .at = copiedAt});
            copiedAt = copiedAt.addMSecs(1);
        }
        tally.handedOver();
        const QString hash = ContentHash::ofText(last);
        tally.waitUntil(state, [&] {
            return shows(library.model.recent(), hash) && shows(library.model.clips(), hash);
        });
    }
    tally.report(state);
}

void BM_CopyToRow(benchmark::State &state)
{
    copyToRow(state, 1);
}

// Two hundred copies handed over at once → the list and recent list show the last.
void BM_BurstOfCopies(benchmark::State &state)
{
    copyToRow(state, 200);
}

// A keystroke that sets a query → the rows of that query in the list.
void searchKeystroke(benchmark::State &state, const QString &query)
{
    OpenLibrary library(int(state.range(0)));
    int reads = 0;
    QObject::connect(&library.model.lists().reader(), &StoreReader::rowsRead, &library.model,
                     [&] { ++reads; });
    MainThreadTally tally;
    for (auto _ : state) {
        const int before = reads;
        tally.start();
        library.model.setFilter(
            LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = query});
        tally.handedOver();
        tally.waitUntil(state, [&] { return reads > before; });
    }
    state.counters["rows"] = double(library.model.clips().size());
    tally.report(state);
}

// A write to the clips → the counts and the daily summary that show it. The main thread's
// time is all it did meanwhile, the new list included; statements_ms is what the reads take
// on their own thread.
void BM_CountsAndSummary(benchmark::State &state)
{
    OpenLibrary library(int(state.range(0)));
    MainThreadTally tally;
    int round = 0;
    for (auto _ : state) {
        const int before = library.model.counts().value(u"_all"_qs);
        const int capturedBefore = library.model.today()->captured;
        const QString text =
            u"written %1 at %2"_qs.arg(round++).arg(QDateTime::currentMSecsSinceEpoch());
        library.store->ingest(Clip{.id = SecureRandom::uuid(),
                                   .createdAt = QDateTime::currentDateTimeUtc(),
                                   .kind = ClipKind::Text,
                                   .text = text,
                                   .contentHash = ContentHash::ofText(text)});
        tally.start();
        tally.handedOver();
        tally.waitUntil(state, [&] {
            return library.model.counts().value(u"_all"_qs) > before &&
                   library.model.today()->captured > capturedBefore;
        });
    }
    tally.report(state);
    const Calendar calendar = Calendar::current();
    QElapsedTimer statements;
    statements.start();
    for (int run = 0; run < 20; ++run) {
        benchmark::DoNotOptimize(library.store->counts());
        benchmark::DoNotOptimize(
            library.store->today(QDateTime::currentDateTimeUtc(), calendar, 5));
    }
    state.counters["statements_ms"] = double(statements.nsecsElapsed()) / 1e6 / 20;
}

// Opening the file and the model until its first list, counts and summary are shown.
void BM_OpenLibrary(benchmark::State &state)
{
    const QString path = libraryOf(int(state.range(0)));
    for (auto _ : state) {
        QTemporaryDir images;
        QSettings settings(images.filePath(u"settings.ini"_qs), QSettings::IniFormat);
        app().reset();
        QElapsedTimer timer;
        timer.start();
        const auto store = LibraryStore::openFile(path, images.path());
        LibraryModel model(*store, std::nullopt, LibraryModel::Environment{.settings = &settings});
        const qint64 creating = timer.nsecsElapsed();
        OpenLibrary::waitFor(
            [&] { return !model.clips().isEmpty() && !model.counts().isEmpty() && model.today(); });
        state.counters["latency_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(creating + app().busy) / 1e9);
    }
}

// A 1 MB text and a 4K picture copied, until the picture's text has been read: the
// longest the main thread is busy in one go is the figure.
void BM_LargeCopiesStall(benchmark::State &state)
{
    static const QByteArray screenshot = screenshotPng();
    OpenLibrary library(int(state.range(0)));
    MainThreadTally tally;
    int round = 0;
    for (auto _ : state) {
        const QString stamp =
            QString::number(QDateTime::currentMSecsSinceEpoch()) + u'-' + QString::number(round++);
        const QString text = (u"a long line of copied log output "_qs.repeated(31'000)) + stamp;
        QByteArray png = screenshot;
        png.append(stamp.toUtf8());
        const QString pictureHash = ContentHash::ofData(png);
        tally.start();
        library.model.copySink().take(
            CopyEvent{.text = text, .at = QDateTime::currentDateTimeUtc()});
        library.model.copySink().take(CopyEvent{.image = png,
                                                .imageSize = ImageSize{3840, 2160},
                                                .at = QDateTime::currentDateTimeUtc()});
        tally.handedOver();
        tally.waitUntil(state, [&] {
            const QList<Clip> &recent = library.model.recent();
            return std::any_of(recent.begin(), recent.end(), [&](const Clip &clip) {
                return clip.contentHash == pictureHash && ImageText::hasBeenRead(clip.text);
            });
        });
    }
    tally.report(state);
}

void sizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_CopyToRow)->Apply(sizes)->Iterations(30);
BENCHMARK_CAPTURE(searchKeystroke, one_word, u"meeting"_qs)->Apply(sizes)->Iterations(20);
BENCHMARK_CAPTURE(searchKeystroke, two_words, u"meeting budget"_qs)->Apply(sizes)->Iterations(20);
BENCHMARK_CAPTURE(searchKeystroke, prefix, u"meet"_qs)->Apply(sizes)->Iterations(20);
BENCHMARK_CAPTURE(searchKeystroke, kind, u"kind:code"_qs)->Apply(sizes)->Iterations(20);
BENCHMARK_CAPTURE(searchKeystroke, shelf, u"shelf:reference"_qs)->Apply(sizes)->Iterations(20);
BENCHMARK_CAPTURE(searchKeystroke, tag, u"tag:rust"_qs)->Apply(sizes)->Iterations(20);
BENCHMARK_CAPTURE(searchKeystroke, from, u"from:terminal"_qs)->Apply(sizes)->Iterations(20);
BENCHMARK_CAPTURE(searchKeystroke, period, u"last month"_qs)->Apply(sizes)->Iterations(20);
BENCHMARK_CAPTURE(searchKeystroke, rare_word, u"quetzalcoatl"_qs)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(searchKeystroke, infix_fragment, u"uetzalc"_qs)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_CountsAndSummary)->Apply(sizes)->Iterations(30);
BENCHMARK(BM_OpenLibrary)->Apply(sizes)->Iterations(5);
BENCHMARK(BM_BurstOfCopies)->Apply(sizes)->Iterations(5);
BENCHMARK(BM_LargeCopiesStall)->Apply(sizes)->Iterations(5);

int main(int argc, char **argv)
{
    // As the program does first thing.
    LargeBlocks::giveBackWhenFreed();
    // Drawing the screenshot needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
