// Copies made by another program, on a private Xvfb display: how many become rows of the
// library, how many rows were counted twice, and the time from each copy to its event.
// The other program stamps each copy with CLOCK_MONOTONIC; the event is stamped on
// arrival with the same clock. Each run is made on a quiet machine and again while busy
// processes keep every core occupied.
#include "BenchSupport.h"
#include "X11Benchmarks.h"
#include "capture/PasteboardWatcher.h"
#include "clips/Intake.h"
#include "library/ImageFolder.h"
#include "library/LibraryEdits.h"
#include "platform/QtClipboard.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"
#include "x11/HelperProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

qint64 nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 monotonicNanoseconds()
{
    return nanoseconds(CLOCK_MONOTONIC);
}

// Programs that spin on every core for as long as the object lives.
class BusyCores
{
public:
    explicit BusyCores(int count)
    {
        for (int index = 0; index < count; ++index) {
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            process->waitForStarted();
            m_processes.push_back(std::move(process));
        }
    }
    ~BusyCores()
    {
        for (const auto &process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

struct CopyRun
{
    QList<double> latenciesMs; // of the copies that arrived
    int made = 0;
    int rows = 0;
    int countedTwice = 0; // copies counted on a row beyond its first
};

// Has the helper make `copies` copies `gapMs` apart, stores each event as the library
// does, and matches each event to its copy.
CopyRun runCopies(int copies, int gapMs)
{
    QTemporaryDir images;
    const auto store = LibraryStore::openInMemory(images.path());
    QtClipboard clipboard;
    PasteboardWatcher watcher(clipboard, [] { return QStringLiteral("bench"); });
    QHash<QString, qint64> arrivals;
    QObject::connect(&watcher, &PasteboardWatcher::copied, [&](const CopyEvent &event) {
        arrivals.insert(event.text, monotonicNanoseconds());
        if (const std::optional<Clip> clip = Intake::clip(event))
            store->ingest(*clip);
    });
    watcher.start();

    HelperProcess owner(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                        {"--copies", QString::number(copies), "--gap", QString::number(gapMs)});
    const QString last = QStringLiteral("copy %1").arg(copies);
    // The last copy is the one left on the clipboard; waiting for it, and a moment more,
    // gives every earlier event its chance to arrive.
    [[maybe_unused]] const bool lastArrived =
        QTest::qWaitFor([&] { return arrivals.contains(last); }, 30'000);
    QTest::qWait(200);

    CopyRun run;
    for (int number = 1; number <= copies; ++number) {
        const QStringList stamp =
            owner.waitForLine(QStringLiteral("copied %1").arg(number), 0).split(u' ');
        if (stamp.isEmpty() || stamp.first().isEmpty())
            continue;
        ++run.made;
        const auto arrived = arrivals.constFind(QStringLiteral("copy %1").arg(number));
        if (arrived != arrivals.constEnd())
            run.latenciesMs.append(double(*arrived - stamp.first().toLongLong()) / 1e6);
    }
    LibraryFilter all;
    all.limit = copies * 2;
    for (const Clip &row : store->fetch(all)) {
        ++run.rows;
        run.countedTwice += row.copyCount - 1;
    }
    return run;
}

// Arguments: copies, milliseconds between them, busy processes.
void BM_CopiesStored(benchmark::State &state)
{
    CopyRun run;
    for (auto _ : state) {
        const BusyCores busy(int(state.range(2)));
        QTest::qWait(500);
        run = runCopies(int(state.range(0)), int(state.range(1)));
    }
    state.counters["copies"] = double(run.made);
    state.counters["rows"] = double(run.rows);
    state.counters["counted_twice"] = double(run.countedTwice);
    reportMilliseconds(state, {run.latenciesMs.begin(), run.latenciesMs.end()});
}
BENCHMARK(BM_CopiesStored)
    ->ArgNames({"copies", "gap_ms", "busy"})
    ->Args({100, 50, 0})
    ->Args({100, 50, 8})
    ->Args({20, 10, 0})
    ->Args({20, 10, 8})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// xclip as scripts and terminals run it: the copy is served by a process it leaves behind.
void xclipCopy(const QByteArray &text)
{
    HelperProcess xclip(QStringLiteral("xclip"), {"-selection", "clipboard"});
    xclip.feed(text);
    xclip.waitForExit();
}

// Links copied by xclip as a script copies them, every one beginning alike: how many become
// rows and how many rows were counted twice. Arguments: copies, milliseconds between them.
void BM_XclipLinksStored(benchmark::State &state)
{
    const int copies = int(state.range(0));
    const QString last = QStringLiteral("end of the run");
    int rows = 0;
    int countedTwice = 0;
    for (auto _ : state) {
        QTemporaryDir images;
        const auto store = LibraryStore::openInMemory(images.path());
        QtClipboard clipboard;
        PasteboardWatcher watcher(clipboard, [] { return QStringLiteral("bench"); });
        bool ended = false;
        QObject::connect(&watcher, &PasteboardWatcher::copied, [&](const CopyEvent &event) {
            ended = event.text == last;
            if (const std::optional<Clip> clip = Intake::clip(event); clip && !ended)
                store->ingest(*clip);
        });
        watcher.start();
        for (int number = 1; number <= copies; ++number) {
            xclipCopy("https://example.org/articles/" + QByteArray::number(number));
            QTest::qWait(int(state.range(1)));
        }
        // Unlike the others: once it has arrived, every earlier copy has had its read.
        xclipCopy(last.toUtf8());
        [[maybe_unused]] const bool arrived = QTest::qWaitFor([&] { return ended; }, 30'000);
        LibraryFilter all;
        all.limit = copies * 2;
        rows = 0;
        countedTwice = 0;
        for (const Clip &row : store->fetch(all)) {
            ++rows;
            countedTwice += row.copyCount - 1;
        }
    }
    state.counters["copies"] = double(copies);
    state.counters["rows"] = double(rows);
    state.counters["counted_twice"] = double(countedTwice);
}
BENCHMARK(BM_XclipLinksStored)
    ->ArgNames({"copies", "gap_ms"})
    ->Args({20, 500})
    ->Args({100, 50})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a large copy is made of: one line of a single letter, or lines of source code.
enum class LargeShape { Line, Code };

QByteArray largeText(qint64 bytes, LargeShape shape)
{
    if (shape == LargeShape::Line)
        return QByteArray(bytes, 'x');
    static const QByteArray line = "    total += weights[index] * values[index]; // ";
    QByteArray text;
    text.reserve(bytes + line.size() + 16);
    for (int number = 0; text.size() < bytes; ++number)
        text += line + QByteArray::number(number) + '\n';
    text.truncate(bytes);
    return text;
}

// One large copy by xclip from a file: from starting xclip to the copy's event (the read),
// and the store step the library runs on its copies' worker (intake with the kind and
// secret checks over the whole text, the write to a library file), in real time and in the
// thread's processor time. The copies are made different by their stamp, as no two real
// ones are alike. Arguments: bytes, shape.
void BM_XclipLargeCopy(benchmark::State &state)
{
    QTemporaryDir directory;
    const QByteArray text = largeText(state.range(0), LargeShape(state.range(1)));
    FolderLibrary library;
    const ImageFolder images(library.store->imagesDirectory());
    const LibraryEdits edits(*library.store, images, nullptr, SystemClock::shared());
    QtClipboard clipboard;
    PasteboardWatcher watcher(clipboard, [] { return QStringLiteral("bench"); });
    std::optional<CopyEvent> arrived;
    QObject::connect(&watcher, &PasteboardWatcher::copied,
                     [&](const CopyEvent &event) { arrived = event; });
    watcher.start();
    std::vector<double> readMs;
    std::vector<double> storeMs;
    std::vector<double> storeCpuMs;
    qsizetype read = 0;
    int round = 0;
    for (auto _ : state) {
        QFile file(directory.filePath(QStringLiteral("copy%1.txt").arg(++round)));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::number(round) + ' ' + text) < 0) {
            state.SkipWithError("the text cannot be written");
            return;
        }
        file.close();
        arrived.reset();
        QElapsedTimer timer;
        timer.start();
        HelperProcess xclip(QStringLiteral("xclip"), {"-selection", "clipboard", file.fileName()});
        [[maybe_unused]] const bool done =
            QTest::qWaitFor([&] { return arrived.has_value(); }, 30'000);
        readMs.push_back(millisecondsSince(timer));
        if (!arrived) {
            state.SkipWithError("the copy never arrived");
            return;
        }
        read = arrived->text.size();
        timer.restart();
        const qint64 cpuBefore = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        const std::optional<Clip> stored = edits.storeCopy(*arrived);
        storeMs.push_back(millisecondsSince(timer));
        storeCpuMs.push_back(double(nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore) / 1e6);
        if (!stored) {
            state.SkipWithError("the copy was not stored");
            return;
        }
        state.counters["secret"] = stored->sensitive ? 1 : 0;
    }
    state.counters["bytes_read"] = double(read);
    state.counters["read_ms"] = *std::max_element(readMs.begin(), readMs.end());
    std::sort(storeMs.begin(), storeMs.end());
    state.counters["store_median_ms"] = storeMs[storeMs.size() / 2];
    state.counters["store_max_ms"] = storeMs.back();
    std::sort(storeCpuMs.begin(), storeCpuMs.end());
    state.counters["store_cpu_median_ms"] = storeCpuMs[storeCpuMs.size() / 2];
}
BENCHMARK(BM_XclipLargeCopy)
    ->ArgNames({"bytes", "code"})
    ->ArgsProduct({{1 << 20, 10'000'000, 16 << 20}, {int(LargeShape::Line), int(LargeShape::Code)}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runX11Benchmarks(argc, argv);
}
