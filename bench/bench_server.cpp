// A bounded load on the real server over loopback: concurrent accounts, each with a network
// session of its own, sign in anonymously and then push a batch of clips and pull the
// changes, round after round. Reports requests per second and latency percentiles, also
// while idle connections from another address are held open or two accounts push 64 MiB
// batches over and over, and how long one request waits for its answer while a crowd of
// idle connections is refused.
#include "server/RawConnection.h" // tests/server: plain connections from any loopback address
#include "server/ServerProcess.h" // tests/server: starts the program on a free port

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sys/resource.h>

namespace {

// Each push carries twenty small text clips.
constexpr int clipsPerPush = 20;
// Two minutes at most for a whole load or a single answer; when it passes, the event loop quits
// whether or not every device is done.
constexpr int timeLimitMs = 120'000;

// Every loopback client shares one address; the load must not meet the per-address caps.
const QStringList loadArguments{"--max-peer-connections", "4096",  "--max-connections", "4096",
                                "--anonymous-sign-ins",   "100000"};
// 1,000 clips of 64,000 characters each make 64,000,000 characters of text before JSON adds its
// fields.
constexpr int largeClips = 1000;
constexpr qsizetype largeClipChars = 64 * 1000;

// Shared by every device of one load: each answered request adds its latency, each answer outside
// 2xx adds a failure, and runLoad sets the wall time at the end.
struct LoadFigures
{
    QList<double> latenciesMs;
    int failures = 0;
    double seconds = 0;
};

// Whether the devices go on past their rounds.
using KeepGoing = std::function<bool()>;

// One device: its session, its token, and the rounds it has left.
class Device
{
public:
    Device(const QUrl &base, int rounds, LoadFigures &figures, KeepGoing keepGoing,
           std::function<void()> done)
        : m_base(base)
        , m_roundsLeft(rounds)
        , m_figures(figures)
        , m_keepGoing(std::move(keepGoing))
        , m_done(std::move(done))
    {}

    // The token comes from the sign-in answer's set-auth-token header; if the header is missing,
    // the token is empty and the first call to nextRound ends the device.
    void start()
    {
        send("POST", "/api/auth/sign-in/anonymous", "{}", [this](QNetworkReply *reply) {
            m_token = reply->rawHeader("set-auth-token");
            nextRound();
        });
    }

private:
    void nextRound()
    {
        // The decrement happens on every call, so once keepGoing takes over the count runs below
        // zero. With 2 rounds the checks see 2, then 1, then 0, and the third call stops unless
        // keepGoing says to go on. An empty token stops the device at once.
        if ((m_roundsLeft-- <= 0 && !m_keepGoing()) || m_token.isEmpty()) {
            m_done();
            return;
        }
        // A round is a push, then a pull from the last cursor, then the next round, each sent only
        // once the one before has answered.
        send("POST", "/api/sync/push", pushBody(), [this](QNetworkReply *) {
            send("GET", QStringLiteral("/api/sync/pull?since=%1").arg(m_cursor), {},
                 [this](QNetworkReply *reply) {
                     // toInteger falls back to its argument, so an answer with no numeric cursor,
                     // or one that is not JSON, leaves the cursor as it was.
                     m_cursor = QJsonDocument::fromJson(reply->readAll())
                                    .object()
                                    .value("cursor")
                                    .toInteger(m_cursor);
                     nextRound();
                 });
        });
    }

    QByteArray pushBody()
    {
        QJsonArray clips;
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        for (int i = 0; i < clipsPerPush; ++i) {
            // The text names the clip's place and the rounds left, so the twenty texts of one push
            // all differ.
            const QString text = QStringLiteral("clip %1 of round %2: https://example.org/page/%1")
                                     .arg(i)
                                     .arg(m_roundsLeft);
            clips.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                     {"createdAt", now},
                                     {"updatedAt", now},
                                     {"kind", "text"},
                                     {"text", text},
                                     {"contentHash", QString::number(qHash(text))},
                                     {"pinned", false},
                                     {"copyCount", 1}});
        }
        return QJsonDocument(QJsonObject{{"clips", clips}}).toJson(QJsonDocument::Compact);
    }

    // Times each request from just before it is sent until its finished signal. Any status outside
    // 200–299, including 0 when no HTTP answer came, counts as a failure and ends the device
    // through m_done without calling then.
    void send(const QByteArray &verb, const QString &path, const QByteArray &body,
              std::function<void(QNetworkReply *)> then)
    {
        QNetworkRequest request(m_base.resolved(QUrl(path)));
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!m_token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + m_token);
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        QNetworkReply *reply = m_network.sendCustomRequest(request, verb, body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, timer, then] {
            m_figures.latenciesMs.append(double(timer->nsecsElapsed()) / 1e6);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // deleteLater waits until control returns to the event loop, so then can still read
            // the reply.
            reply->deleteLater();
            if (status / 100 != 2) {
                ++m_figures.failures;
                m_done();
                return;
            }
            then(reply);
        });
    }

    QUrl m_base;
    // Each device owns its own manager, so its connections are not shared with the other devices.
    QNetworkAccessManager m_network;
    QByteArray m_token;
    qint64 m_cursor = 0;
    int m_roundsLeft;
    LoadFigures &m_figures;
    KeepGoing m_keepGoing;
    std::function<void()> m_done;
};

// Starts every device at once and runs an event loop until the last device calls done or the time
// limit passes. running counts down once per finished device, so the loop quits at zero. The
// figures' time is wall time from the first start to the end of the loop.
LoadFigures runLoad(
    const QUrl &base, int accounts, int rounds, const KeepGoing &keepGoing = [] { return false; })
{
    LoadFigures figures;
    QEventLoop loop;
    int running = accounts;
    std::vector<std::unique_ptr<Device>> devices;
    for (int i = 0; i < accounts; ++i) {
        devices.push_back(std::make_unique<Device>(base, rounds, figures, keepGoing, [&] {
            if (--running == 0)
                loop.quit();
        }));
    }
    QElapsedTimer wall;
    wall.start();
    for (const auto &device : devices)
        device->start();
    QTimer::singleShot(timeLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    figures.seconds = double(wall.nsecsElapsed()) / 1e9;
    return figures;
}

// Sorts a copy and picks the value at floor(fraction × count), capped at the last one. For 200
// latencies, 0.99 picks index 198 and 1.0 picks the largest. An empty list gives 0.
double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype index =
        std::min(values.size() - 1, qsizetype(fraction * double(values.size())));
    return values[index];
}

void report(benchmark::State &state, const LoadFigures &figures)
{
    state.SetIterationTime(figures.seconds);
    state.counters["requests"] = double(figures.latenciesMs.size());
    state.counters["failures"] = figures.failures;
    // Failed requests count in the rate as well, since every answered request adds a latency.
    state.counters["requests_per_second"] = double(figures.latenciesMs.size()) / figures.seconds;
    state.counters["p50_ms"] = percentile(figures.latenciesMs, 0.50);
    state.counters["p99_ms"] = percentile(figures.latenciesMs, 0.99);
    state.counters["max_ms"] = percentile(figures.latenciesMs, 1.0);
}

// Idle connections from 127.0.0.2, open for as long as this lives.
std::vector<std::unique_ptr<RawConnection>> idleConnections(quint16 port, int count)
{
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < count; ++i)
        idle.push_back(std::make_unique<RawConnection>(port, "127.0.0.2", 2000));
    return idle;
}

void pushAndPull(benchmark::State &state)
{
    const int accounts = int(state.range(0));
    const int rounds = int(state.range(1));
    const int idle = int(state.range(2));
    for (auto _ : state) {
        // Starting the server and opening the idle connections happen with timing paused; with
        // manual time, the iteration's time is the load's wall time that report sets.
        state.PauseTiming();
        // Idle connections are held for the whole run, past the head time-out.
        ServerProcess server(loadArguments + QStringList{"--head-timeout", "600000"});
        if (!server.isRunning()) {
            state.SkipWithError("the server did not start");
            return;
        }
        // held keeps the idle connections open until the iteration ends, after the load.
        const auto held = idleConnections(server.port(), idle);
        state.ResumeTiming();
        report(state, runLoad(server.baseUrl(), accounts, rounds));
    }
}

// An account that pushes a batch of 64 MiB, again and again, until it goes. The batch is made
// before the load starts, and only its dates change, so that making it holds up no one.
class LargePusher
{
public:
    // m_date is declared before m_body, so it is already set when batch builds the body. The
    // sign-in's answer gives the token and starts the first push, and each answered push starts
    // the next.
    explicit LargePusher(const QUrl &base)
        : m_base(base)
        , m_date(dateNow())
        , m_body(batch(m_date))
    {
        QNetworkRequest request(m_base.resolved(QUrl("/api/auth/sign-in/anonymous")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = m_network.post(request, QByteArray("{}"));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            m_token = reply->rawHeader("set-auth-token");
            reply->deleteLater();
            push();
        });
    }

    // Pushes answered, and those answered with a failure or a refused clip.
    int pushes() const { return m_pushes; }
    int failures() const { return m_failures; }

private:
    static QByteArray dateNow()
    {
        return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    }

    static QByteArray batch(const QByteArray &date)
    {
        QJsonArray clips;
        for (int i = 0; i < largeClips; ++i) {
            clips.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                     {"createdAt", QString::fromLatin1(date)},
                                     {"updatedAt", QString::fromLatin1(date)},
                                     {"kind", "text"},
                                     {"text", QString(largeClipChars, QChar(u'a' + i % 26))},
                                     {"contentHash", QString::number(i)},
                                     {"pinned", false},
                                     {"copyCount", 1}});
        }
        return QJsonDocument(QJsonObject{{"clips", clips}}).toJson(QJsonDocument::Compact);
    }

    // The same clips each time, newer, so that every push writes them all.
    void push()
    {
        const QByteArray now = dateNow();
        // Replaces every copy of the old date in place. In this format a UTC date always has the
        // same length, so the body keeps its size.
        m_body.replace(m_date, now);
        m_date = now;
        QNetworkRequest request(m_base.resolved(QUrl("/api/sync/push")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + m_token);
        QNetworkReply *reply = m_network.post(request, m_body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            ++m_pushes;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            // A push counts as failed unless the status is 200 and all 1,000 clips come back as
            // accepted.
            if (status != 200 || answer.value("accepted").toArray().size() != largeClips)
                ++m_failures;
            reply->deleteLater();
            // Pushes again at once, for as long as the object lives.
            push();
        });
    }

    QUrl m_base;
    QNetworkAccessManager m_network;
    QByteArray m_token;
    QByteArray m_date;
    QByteArray m_body;
    int m_pushes = 0;
    int m_failures = 0;
};

// Other accounts' load while two accounts push 64 MiB batches in a loop. The load goes on
// past its rounds until each large pusher has had two pushes answered: the first inserts its
// clips, the second replaces them.
void othersWhileTwoPushLarge(benchmark::State &state)
{
    const int accounts = int(state.range(0));
    const int rounds = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        ServerProcess server(loadArguments);
        if (!server.isRunning()) {
            state.SkipWithError("the server did not start");
            return;
        }
        std::vector<std::unique_ptr<LargePusher>> pushers;
        for (int i = 0; i < 2; ++i)
            pushers.push_back(std::make_unique<LargePusher>(server.baseUrl()));
        // The load goes on while either pusher has had fewer than two pushes answered.
        const KeepGoing untilTwoPushesEach = [&pushers] {
            return std::any_of(pushers.begin(), pushers.end(),
                               [](const auto &pusher) { return pusher->pushes() < 2; });
        };
        state.ResumeTiming();
        report(state, runLoad(server.baseUrl(), accounts, rounds, untilTwoPushesEach));
        // Read after the load ends; the pushers are still pushing then, so a push may be under way
        // but not counted.
        state.counters["large_pushes"] = pushers[0]->pushes() + pushers[1]->pushes();
        state.counters["large_failures"] = pushers[0]->failures() + pushers[1]->failures();
    }
}

// The server runs with 1,024 descriptors; the per-address cap refuses most of the crowd.
void answerAmidIdleCrowd(benchmark::State &state)
{
    const int crowd = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // No load arguments here, so none of the raised connection and sign-in caps apply.
        ServerProcess server({}, {"prlimit", "--nofile=1024"});
        if (!server.isRunning()) {
            state.SkipWithError("the server did not start under prlimit");
            return;
        }
        const auto held = idleConnections(server.port(), crowd);
        QNetworkAccessManager network;
        QEventLoop loop;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        // One request to a path that needs no token, timed until its answer or the time limit; a
        // recorded status of 0 means no HTTP answer came.
        QNetworkReply *reply =
            network.get(QNetworkRequest(server.baseUrl().resolved(QUrl("/api/sign-in/providers"))));
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeLimitMs, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["answer_ms"] = double(clock.nsecsElapsed()) / 1e6;
        state.counters["status"] =
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
    }
}

// The server's processor time and memory peak for one push of about 64 MiB, of a few large
// texts or many small ones; the filer waits, so that what is measured is the push's own.
void pushCost(benchmark::State &state)
{
    const int clips = int(state.range(0));
    const qsizetype chars = state.range(1);
    // The batch and its JSON are built once, before the loop and outside every timed span.
    QJsonArray batch;
    for (int i = 0; i < clips; ++i) {
        batch.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                 {"createdAt", "2026-03-01T09:00:00.000Z"},
                                 {"updatedAt", "2026-03-01T10:00:00.000Z"},
                                 {"kind", "text"},
                                 {"text", QString(chars, QChar(u'a' + i % 26))},
                                 {"contentHash", QString::number(i)},
                                 {"pinned", false},
                                 {"copyCount", 1}});
    }
    const QByteArray body =
        QJsonDocument(QJsonObject{{"clips", batch}}).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        state.PauseTiming();
        ServerProcess server({"--filer-delay", "600000"});
        if (!server.isRunning()) {
            state.SkipWithError("the server did not start");
            return;
        }
        QNetworkAccessManager network;
        const auto post = [&](const QString &path, const QByteArray &bytes,
                              const QByteArray &token) {
            QNetworkRequest request(server.baseUrl().resolved(QUrl(path)));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            if (!token.isEmpty())
                request.setRawHeader("Authorization", "Bearer " + token);
            QNetworkReply *reply = network.post(request, bytes);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->deleteLater();
            // The caller reads the reply as soon as it is returned.
            return reply;
        };
        const QByteArray token =
            post("/api/auth/sign-in/anonymous", "{}", {})->rawHeader("set-auth-token");
        // An empty push first, so the measured push is not the account's first.
        post("/api/sync/push", R"({"clips":[]})", token);
        // Peak, resident size and processor time are read after the warm-up, so the counters hold
        // only the measured push's part.
        server.resetPeakMemory();
        const qint64 idleKiB = server.memoryKiB("VmRSS");
        const double cpuBefore = server.cpuSeconds();
        state.ResumeTiming();
        // Timing is resumed only around this one push.
        QNetworkReply *reply = post("/api/sync/push", body, token);
        state.PauseTiming();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            state.SkipWithError("the push was refused");
        state.counters["server_cpu_s"] = server.cpuSeconds() - cpuBefore;
        // Peak resident memory above the idle resident size, in MiB: a peak of 900,000 KiB over an
        // idle 100,000 KiB reports 781.25.
        state.counters["peak_mib"] = double(server.memoryKiB("VmHWM") - idleKiB) / 1024;
        state.counters["body_mib"] = double(body.size()) / (1024 * 1024);
        state.ResumeTiming();
    }
}

// Three crowds of accounts, plus 32 accounts beside 1,000 idle connections. Each account signs in
// and makes two requests a round, so 8 accounts over 25 rounds make 408 requests.
BENCHMARK(pushAndPull)
    ->ArgNames({"accounts", "rounds", "idle"})
    ->Args({8, 25, 0})
    ->Args({32, 25, 0})
    ->Args({128, 10, 0})
    ->Args({32, 25, 1000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(othersWhileTwoPushLarge)
    ->ArgNames({"accounts", "rounds"})
    ->Args({8, 200})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(pushCost)
    ->ArgNames({"clips", "chars"})
    ->Args({1, 64 * 1024 * 1024 - 400})
    ->Args({8, 7 * 1024 * 1024 + 512 * 1024})
    ->Args({1000, 64 * 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(answerAmidIdleCrowd)
    ->ArgNames({"idle"})
    ->Arg(3000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Thousands of idle connections need as many descriptors.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Raises the soft limit to the hard one, the most a process may set for itself without
    // privilege.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
