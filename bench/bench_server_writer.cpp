// What one account's large work costs everyone else: while it runs (200,000 agent clips
// expiring at one pull, a sign-in that merges 200,000 clips, the deletion of an account of
// 200,000), honest devices of other accounts push and pull, and the longest any of their
// requests waited is reported. And a one-letter search from an empty account beside other
// accounts' clips, whose cost should not grow with theirs.
#include "server/ServerProcess.h" // tests/server: starts the program on a free port

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Four devices, each signed in to its own anonymous account, so four request chains run at once
// beside the measured work.
constexpr int writerBenchHonestDevices = 4;
// fill splits any larger count by this, so 200,000 clips become 200 pushes of 1000.
constexpr int writerBenchClipsPerPush = 1000; // the most one push may hold
// Used as every request's transfer timeout, so a reply held back by a long merge or deletion still
// arrives with its status instead of ending at the timeout.
constexpr int writerBenchWaitLimitMs = 900'000;
// Every loopback client shares one address; the filer waits, so that only the work measured
// holds the writer.
const QStringList writerBenchArguments{
    "--max-peer-connections", "4096", "--anonymous-sign-ins", "100000", "--filer-delay", "6000000"};

// status is the HTTP code, or 0 when the reply carried none; token is the set-auth-token header,
// empty when the server sent none.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray token;
};

// Requests one at a time, each waited for.
class Client
{
public:
    // Each Client owns its own network manager, so its requests do not share one with the honest
    // devices.
    explicit Client(QUrl base)
        : m_base(std::move(base))
    {}

    // Blocks in a nested event loop until the reply finishes, and other objects' signals are still
    // delivered meanwhile. That is how the honest devices keep pushing and pulling while beside's
    // work is waiting here. Content-Type is set only for a non-empty body, Authorization only for
    // a non-empty token.
    Answer send(const QByteArray &verb, const QString &path, const QByteArray &body = {},
                const QByteArray &token = {})
    {
        QNetworkRequest request(m_base.resolved(QUrl(path)));
        request.setTransferTimeout(writerBenchWaitLimitMs);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = m_network.sendCustomRequest(request, verb, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // The reply is read before deleteLater takes effect, since deletion waits for the event
        // loop.
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll(), reply->rawHeader("set-auth-token")};
        reply->deleteLater();
        return answer;
    }

    // When the sign-in is refused the token is empty, and later sends from it go out with no
    // Authorization header.
    QByteArray anonymousToken() { return send("POST", "/api/auth/sign-in/anonymous", "{}").token; }

private:
    QUrl m_base;
    QNetworkAccessManager m_network;
};

// Each call draws a fresh id, so the same text pushed twice makes two clips. contentHash is qHash
// of the text in decimal. The keys of extra are inserted after the defaults, so they add fields
// (origin, expiresAt) or replace a default of the same name.
QJsonObject wireClipOf(const QString &text, const QString &now, const QJsonObject &extra = {})
{
    QJsonObject clip{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                     {"createdAt", now},
                     {"updatedAt", now},
                     {"kind", "text"},
                     {"text", text},
                     {"contentHash", QString::number(qHash(text))},
                     {"pinned", false},
                     {"copyCount", 1}};
    for (auto entry = extra.begin(); entry != extra.end(); ++entry)
        clip.insert(entry.key(), entry.value());
    return clip;
}

// Pushes `count` clips to the account, in pushes of writerBenchClipsPerPush; false when one
// was refused.
bool fill(Client &client, const QByteArray &token, int count, const QJsonObject &extra = {})
{
    // One timestamp for every clip of this fill.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // For a count of 2500 the pushes hold clips 0–999, 1000–1999 and 2000–2499. A count of 0
    // pushes nothing and returns true.
    for (int from = 0; from < count; from += writerBenchClipsPerPush) {
        QJsonArray clips;
        for (int n = from; n < std::min(count, from + writerBenchClipsPerPush); ++n) {
            clips.append(
                wireClipOf(QStringLiteral("note %1 about apples, an anchor and Amsterdam").arg(n),
                           now, extra));
        }
        const Answer answer = client.send(
            "POST", "/api/sync/push",
            QJsonDocument(QJsonObject{{"clips", clips}}).toJson(QJsonDocument::Compact), token);
        // Stops at the first refused push; the pushes before it stay on the server.
        if (answer.status != 200)
            return false;
    }
    return true;
}

// Devices of other accounts, each pushing a few clips and pulling, round after round, until
// stopped; every request's wait is kept.
class HonestDevices
{
public:
    // Each device signs in through a throwaway blocking Client, so every token exists before start
    // and before any timing.
    explicit HonestDevices(const QUrl &base)
        : m_base(base)
    {
        for (int n = 0; n < writerBenchHonestDevices; ++n) {
            Client signIn(base);
            m_tokens.append(signIn.anonymousToken());
        }
    }

    // Sends one push per device; each chain then continues only from its own reply callbacks, so
    // each device has at most one request under way.
    void start()
    {
        m_running = true;
        for (const QByteArray &token : std::as_const(m_tokens))
            round(token);
    }

    // Stops starting requests and waits for those under way.
    void stop()
    {
        m_running = false;
        QEventLoop loop;
        // Set before m_underWay is checked, so a reply finishing during the wait can find it. With
        // nothing under way the loop never runs.
        m_idle = [&loop] { loop.quit(); };
        if (m_underWay > 0)
            loop.exec();
    }

    // 0 when no request finished.
    double longestMs() const
    {
        return m_waitsMs.isEmpty() ? 0 : *std::max_element(m_waitsMs.begin(), m_waitsMs.end());
    }
    qsizetype requests() const { return m_waitsMs.size(); }
    int failures() const { return m_failures; }

private:
    // One round is a push of five clips, then a pull from the device's cursor, then the next
    // round. The texts repeat every round, but the ids are new each time.
    void round(const QByteArray &token)
    {
        if (!m_running)
            return;
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        QJsonArray clips;
        for (int n = 0; n < 5; ++n)
            clips.append(wireClipOf(QStringLiteral("honest %1").arg(n), now));
        send("POST", "/api/sync/push",
             QJsonDocument(QJsonObject{{"clips", clips}}).toJson(QJsonDocument::Compact), token,
             [this, token](const QByteArray &) {
                 // The pull follows whatever the push's status was, because its callback ignores
                 // the body. The first pull asks since 0, the value for a token with no cursor
                 // yet.
                 send("GET", QStringLiteral("/api/sync/pull?since=%1").arg(m_cursors.value(token)),
                      {}, token, [this, token](const QByteArray &page) {
                          // When the page has no numeric cursor (for example a failed pull),
                          // toInteger falls back to the old cursor, so the next pull repeats the
                          // same since.
                          m_cursors[token] =
                              QJsonDocument::fromJson(page).object().value("cursor").toInteger(
                                  m_cursors.value(token));
                          round(token);
                      });
             });
    }

    void send(const QByteArray &verb, const QString &path, const QByteArray &body,
              const QByteArray &token, std::function<void(const QByteArray &body)> then)
    {
        QNetworkRequest request(m_base.resolved(QUrl(path)));
        request.setTransferTimeout(writerBenchWaitLimitMs);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + token);
        // Shared so the finished handler, which outlives this call, can read it.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        ++m_underWay;
        QNetworkReply *reply = m_network.sendCustomRequest(request, verb, body);
        // The handler's context is the reply, so the connection ends when the reply is deleted.
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, timer, then] {
            // Every finished request's wait is kept, failed ones included, in milliseconds.
            m_waitsMs.append(double(timer->nsecsElapsed()) / 1e6);
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                ++m_failures;
            reply->deleteLater();
            --m_underWay;
            // While running, the chain goes on. Once stopped, the last reply to finish calls
            // m_idle to end stop's loop.
            if (m_running)
                then(reply->readAll());
            else if (m_underWay == 0 && m_idle)
                m_idle();
        });
    }

    QUrl m_base;
    QNetworkAccessManager m_network;
    QList<QByteArray> m_tokens;
    QHash<QByteArray, qint64> m_cursors;
    QList<double> m_waitsMs;
    std::function<void()> m_idle;
    int m_underWay = 0;
    int m_failures = 0;
    bool m_running = false;
};

// Runs the work beside the honest devices and reports both.
void beside(benchmark::State &state, const QUrl &base, const std::function<Answer()> &work)
{
    // Signing in the honest devices happens before the clock starts. Only work() is timed, and
    // stop's wait for the remaining requests is not counted.
    HonestDevices honest(base);
    honest.start();
    QElapsedTimer clock;
    clock.start();
    const Answer answer = work();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    honest.stop();
    // Needed because the benchmarks using beside are registered with UseManualTime.
    state.SetIterationTime(seconds);
    state.counters["work_s"] = seconds;
    state.counters["work_status"] = answer.status;
    state.counters["honest_requests"] = double(honest.requests());
    state.counters["honest_failures"] = honest.failures();
    state.counters["honest_longest_ms"] = honest.longestMs();
}

// The code of the newest message to the address in the server's outbox.
QString mailedCodeOf(const ServerProcess &server, const QString &address)
{
    const QDir outbox(server.outboxFolder());
    static const QRegularExpression code(QStringLiteral(R"(code is (\d{6})\.)"));
    for (const QString &name : outbox.entryList(QDir::Files, QDir::Name | QDir::Reversed)) {
        QFile file(outbox.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString message = QString::fromUtf8(file.readAll());
        if (message.contains(QStringLiteral("To: ") + address))
            return code.match(message).captured(1);
    }
    return {};
}

// One account pushes agent clips whose expiry has passed; its next pull expires them all.
void expiryBesideOthers(benchmark::State &state)
{
    // Setup runs with timing paused, and each iteration starts a new server, so no state carries
    // over. The expiry is a minute in the past, so every clip is already expired when pushed.
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ServerProcess server(writerBenchArguments);
        Client agent(server.baseUrl());
        const QByteArray token = agent.anonymousToken();
        const QString past =
            QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs);
        if (!server.isRunning() ||
            !fill(agent, token, count, {{"origin", "agent"}, {"expiresAt", past}})) {
            state.SkipWithError("the clips were not pushed");
            // return leaves the benchmark; the iteration's server is destroyed on the way out.
            return;
        }
        state.ResumeTiming();
        // The pull is the step that expires the clips, so it is the timed work.
        beside(state, server.baseUrl(),
               [&] { return agent.send("GET", "/api/sync/pull?since=999999999", {}, token); });
    }
}

// An anonymous account holding the clips signs in by e-mail code, which merges them.
void mergeBesideOthers(benchmark::State &state)
{
    // The code is read from the outbox before timing resumes, so only the verifying sign-in is
    // measured. If no code was found the otp is empty, and the failure shows only in work_status.
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ServerProcess server(writerBenchArguments);
        Client device(server.baseUrl());
        const QByteArray token = device.anonymousToken();
        const QString address = QStringLiteral("ann@example.com");
        const bool sent =
            fill(device, token, count) &&
            device.send("POST", "/api/auth/email-otp/send-verification-otp",
                        QJsonDocument(QJsonObject{{"email", address}, {"type", "sign-in"}})
                            .toJson(QJsonDocument::Compact),
                        token)
                    .status == 200;
        if (!server.isRunning() || !sent) {
            state.SkipWithError("the clips or the code were not sent");
            return;
        }
        const QByteArray verify =
            QJsonDocument(QJsonObject{{"email", address}, {"otp", mailedCodeOf(server, address)}})
                .toJson(QJsonDocument::Compact);
        state.ResumeTiming();
        beside(state, server.baseUrl(),
               [&] { return device.send("POST", "/api/auth/sign-in/email-otp", verify, token); });
    }
}

// Fills one account with the clips, then times deleting that account while the honest devices run.
void deletionBesideOthers(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ServerProcess server(writerBenchArguments);
        Client device(server.baseUrl());
        const QByteArray token = device.anonymousToken();
        if (!server.isRunning() || !fill(device, token, count)) {
            state.SkipWithError("the clips were not pushed");
            return;
        }
        state.ResumeTiming();
        beside(state, server.baseUrl(),
               [&] { return device.send("POST", "/api/account/delete", "{}", token); });
    }
}

// A one-letter prefix from an account that holds nothing, beside other accounts' clips.
void searchFromAnEmptyAccount(benchmark::State &state)
{
    // One server and one filling serve every iteration. The clips are spread over 20 accounts, so
    // 200,000 means 10,000 each. With 0 the loop does not run at all.
    const int others = int(state.range(0));
    ServerProcess server(writerBenchArguments);
    Client client(server.baseUrl());
    constexpr int otherAccounts = 20;
    for (int n = 0; n < otherAccounts && others > 0; ++n) {
        if (!fill(client, client.anonymousToken(), others / otherAccounts)) {
            state.SkipWithError("the clips were not pushed");
            return;
        }
    }
    // A fresh account with no clips, so the search results can come only from matches the server
    // must exclude.
    const QByteArray empty = client.anonymousToken();
    // The first searches wait for the text index's merger to catch up.
    for (int n = 0; n < 20; ++n)
        client.send("GET", "/api/search?q=a&limit=20", {}, empty);
    // Timed by the library's own clock, one search per iteration; the status of the warm-up
    // searches is ignored.
    for (auto _ : state) {
        const Answer answer = client.send("GET", "/api/search?q=a&limit=20", {}, empty);
        if (answer.status != 200)
            state.SkipWithError("the search failed");
    }
}

// One iteration per argument, each on a new server; the reported time is work_s, set through
// SetIterationTime.
BENCHMARK(expiryBesideOthers)
    ->ArgNames({"clips"})
    ->Arg(20'000)
    ->Arg(60'000)
    ->Arg(200'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(mergeBesideOthers)
    ->ArgNames({"clips"})
    ->Arg(20'000)
    ->Arg(60'000)
    ->Arg(200'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(deletionBesideOthers)
    ->ArgNames({"clips"})
    ->Arg(200'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// No fixed iteration count, so the library chooses how many searches to time.
BENCHMARK(searchFromAnEmptyAccount)
    ->ArgNames({"others"})
    ->Arg(0)
    ->Arg(20'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
