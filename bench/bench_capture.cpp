// Copies made by another program, on a private Xvfb display: how many become rows of the
// library, how many rows were counted twice, and the time from each copy to its event.
// The other program stamps each copy with CLOCK_MONOTONIC; the event is stamped on
// arrival with the same clock. Each run is made on a quiet machine and again while busy
// processes keep every core occupied.
#include "BenchSupport.h"
#include "X11Benchmarks.h"
#include "capture/PasteboardWatcher.h"
#include "clips/Intake.h"
#include "platform/QtClipboard.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"
#include "x11/HelperProcess.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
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

// One large copy by xclip from a file, from starting xclip to the copy's event. Argument:
// megabytes.
void BM_XclipLargeCopyRead(benchmark::State &state)
{
    QTemporaryDir directory;
    QFile file(directory.filePath(QStringLiteral("copy.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(state.range(0) << 20, 'x')) < 0) {
        state.SkipWithError("the text cannot be written");
        return;
    }
    file.close();
    QtClipboard clipboard;
    PasteboardWatcher watcher(clipboard, [] { return QStringLiteral("bench"); });
    qsizetype arrived = 0;
    QObject::connect(&watcher, &PasteboardWatcher::copied,
                     [&](const CopyEvent &event) { arrived = event.text.size(); });
    watcher.start();
    qsizetype read = 0;
    for (auto _ : state) {
        arrived = 0;
        HelperProcess xclip(QStringLiteral("xclip"), {"-selection", "clipboard", file.fileName()});
        [[maybe_unused]] const bool done = QTest::qWaitFor([&] { return arrived > 0; }, 30'000);
        read = arrived;
    }
    state.counters["bytes_read"] = double(read);
}
BENCHMARK(BM_XclipLargeCopyRead)
    ->ArgName("megabytes")
    ->Arg(1)
    ->Arg(16)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runX11Benchmarks(argc, argv);
}
