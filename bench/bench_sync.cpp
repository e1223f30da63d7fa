/*
 * Measures how long the sync engine takes to carry 10,000 text clips from one library, through a
 * locally started server, into a second library signed in with the same address, and how much
 * main-thread CPU is spent while the second library pulls. Each Library bundles a temporary
 * folder, a store, an API client and a sync engine. Waiting is done by pumping the Qt event loop,
 * so queued signals such as passFinished and observation callbacks run on this thread. main builds
 * the QCoreApplication before any benchmark runs.
 */
#include "api/FakeSecrets.h"
#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "server/ServerProcess.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"
#include "sync/SyncEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int clipCount = 10'000;

// Returns the condition's last value, which is false if the deadline passed first; callers here
// ignore it, so a timeout only shows in the counters.
template<typename Condition> bool waitFor(Condition condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

template<typename T> void settle(QFuture<T> future)
{
    // Pumping events first lets work that completes through this thread's event loop finish before
    // the blocking wait.
    waitFor([&] { return future.isFinished(); }, 30000);
    future.waitForFinished();
}

// Counts only CPU time used by the calling thread, so time spent idle while waiting is excluded;
// for example, 2 s and 500,000,000 ns give 2500.0 ms.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Members are built in declaration order, so folder exists before store and api use its paths, and
// engine is built after the api and store it is given.
struct Library
{
    explicit Library(const QUrl &base)
        : store(LibraryStore::openFile(folder.filePath(QStringLiteral("library.sqlite")),
                                       folder.filePath(QStringLiteral("images"))))
        , api(base, ClientEnvironment{std::make_shared<FakeSecrets>(), folder.path(),
                                      SecureRandom::uuid().toString()})
        , engine(api, *store)
    {}

    void signIn(const ServerProcess &server, const QString &address)
    {
        settle(engine.ensureSessionPublic());
        settle(api.sendCode(address));
        QDir outbox(server.outboxFolder());
        static const QRegularExpression code(QStringLiteral(R"(code is (\d{6})\.)"));
        QString found;
        // Files are scanned in reverse name order, and the first whose text contains the address
        // gives the six-digit code; if none matches, found stays empty and sign-in is tried with
        // it.
        for (const QString &name : outbox.entryList(QDir::Files, QDir::Name | QDir::Reversed)) {
            QFile file(outbox.filePath(name));
            file.open(QIODevice::ReadOnly);
            const QString message = QString::fromUtf8(file.readAll());
            if (message.contains(address)) {
                found = code.match(message).captured(1);
                break;
            }
        }
        settle(engine.signIn(address, found));
    }

    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store;
    APIClient api;
    SyncEngine engine;
};

int storedClips(LibraryStore &store)
{
    return store.counts().value(QStringLiteral("_all"));
}

// Cheap enough to ask often: the newest clip is the last to be made.
bool holdsClip(LibraryStore &store, const QUuid &id)
{
    return store.clip(id).has_value();
}

// 10,000 clips from one library through the server into another; reports the carrying
// time and the main thread's CPU time spent on observations while the second pulls.
void BM_CarryTenThousandClips(benchmark::State &state)
{
    for (auto _ : state) {
        ServerProcess server;
        Library from(server.baseUrl());
        Library to(server.baseUrl());
        const QString address = QStringLiteral("bench@example.com");
        from.signIn(server, address);
        to.signIn(server, address);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QUuid last;
        // Each clip is one second newer than the last, so the clip whose id ends up in last is the
        // newest; the arrival check looks only for it.
        for (int i = 0; i < clipCount; ++i) {
            const QString text = QStringLiteral("bench clip %1 with a little text").arg(i);
            last = from.store
                       ->ingest(Clip{.id = SecureRandom::uuid(),
                                     .createdAt = now.addSecs(i),
                                     .kind = ClipKind::Text,
                                     .text = text,
                                     .contentHash = ContentHash::ofText(text)})
                       .id;
        }

        // context is declared after both libraries, so it is destroyed first, which drops the
        // lambdas that capture these locals before the engines go away.
        QObject context;
        LibraryFilter recent;
        recent.limit = 100;
        int deliveries = 0;
        const auto observation = to.store->observe(
            recent, &context, [&deliveries](const QList<Clip> &) { ++deliveries; });

        QElapsedTimer carrying;
        carrying.start();
        // Checked once per pass: polling the store would compete with the engine for it.
        bool sent = false;
        // The outbox is asked for at most one entry, and an empty answer after a pass marks the
        // push as done.
        QObject::connect(&from.engine, &SyncEngine::passFinished, &context,
                         [&] { sent = from.store->outbox(1, true).isEmpty(); });
        from.engine.run(std::chrono::hours(1));
        waitFor([&] { return sent; }, 120000);
        const double pushed = double(carrying.elapsed());
        // The CPU baseline is taken after the push, so observing covers all main-thread work
        // during the pull, including observation deliveries.
        const double cpuBefore = threadCpuMilliseconds();
        bool arrived = false;
        QObject::connect(&to.engine, &SyncEngine::passFinished, &context,
                         [&] { arrived = holdsClip(*to.store, last); });
        to.engine.run(std::chrono::hours(1));
        waitFor([&] { return arrived; }, 120000);
        // carrying was never restarted, so this includes the push; the pull alone is carried minus
        // pushed.
        const double carried = double(carrying.elapsed());
        const double observing = threadCpuMilliseconds() - cpuBefore;

        state.counters["carry_ms"] = carried;
        state.counters["push_ms"] = pushed;
        state.counters["main_thread_observation_cpu_ms"] = observing;
        state.counters["observation_deliveries"] = deliveries;
        // The arrival check only tests the newest clip, so this count shows whether all 10,000
        // arrived.
        state.counters["clips_in_b"] = storedClips(*to.store);
    }
}

} // namespace

BENCHMARK(BM_CarryTenThousandClips)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
