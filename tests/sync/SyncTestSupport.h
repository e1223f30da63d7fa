#pragma once

#include "api/APIClient.h"
#include "api/FakeSecrets.h"
#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "common/TestBuild.h"
#include "fakes/ClockRunner.h"
#include "fakes/ManualClock.h"
#include "server/ServerProcess.h"
#include "store/LibraryStore.h"
#include "sync/SyncEngine.h"
#include "sync/Task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

// Lets the event loop run until the future is done, then gives its outcome (or throws).
template<typename T> T settled(QFuture<T> future)
{
    EXPECT_TRUE(eventually([&] { return future.isFinished(); }));
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// One computer: its own library folder, token store, device identifier and engine. Its
// secrets are kept in memory unless it is given a secret store.
class Device
{
public:
    explicit Device(const QUrl &base, std::shared_ptr<SecretBackend> secretStore = nullptr,
                    const CallLimits &limits = {})
        : store(LibraryStore::openFile(libraryPath(), imagesFolder()))
        , api(base, ClientEnvironment{secretStore ? secretStore : secrets, folder.path(),
                                      SecureRandom::uuid().toString(), limits})
    {
        // The interval start() asks for never ends: only wake-ups start passes.
        clock->holdWaitsFrom(std::chrono::hours(1));
        makeEngine();
    }

    QString imagesFolder() const { return folder.filePath(QStringLiteral("images")); }
    QString libraryPath() const { return folder.filePath(QStringLiteral("library.sqlite")); }
    QString settingsPath() const { return folder.filePath(QStringLiteral("settings.conf")); }

    // A new engine on the same library and token store, as after a restart; not started.
    void makeEngine()
    {
        engine.reset();
        // A pass the old engine started and never finished would otherwise count as still
        // running.
        started = passes.load();
        engine = std::make_unique<SyncEngine>(api, *store, *clock,
                                              SettingsFile{settingsPath(), QSettings::IniFormat});
        // Counted on the engine's thread as it starts and ends them, so that a pass already
        // under way when a change is made never counts as one begun after it.
        QObject::connect(
            engine.get(), &SyncEngine::passStarted, engine.get(), [this] { ++started; },
            Qt::DirectConnection);
        QObject::connect(
            engine.get(), &SyncEngine::passFinished, engine.get(), [this] { ++passes; },
            Qt::DirectConnection);
        engine->setMediaDirectory(imagesFolder());
    }

    // From now on every removal of a clip row fails, as a damaged disk would make it.
    void forbidDeletes() const
    {
        Database::openFile(libraryPath())->write([](Connection &db) {
            db.execute(QStringLiteral("CREATE TRIGGER kept BEFORE DELETE ON clip "
                                      "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        });
    }

    // From now on every write of the library's own marks fails too, as on a disk that
    // refuses all writes; allowWrites() ends it.
    void forbidWrites() const
    {
        forbidDeletes();
        Database::openFile(libraryPath())->write([](Connection &db) {
            for (const char *change : {"INSERT", "UPDATE"})
                db.execute(QStringLiteral("CREATE TRIGGER kept_%1 BEFORE %1 ON meta "
                                          "BEGIN SELECT RAISE(ABORT, 'kept'); END")
                               .arg(QLatin1String(change)));
        });
    }

    void allowWrites() const
    {
        Database::openFile(libraryPath())->write([](Connection &db) {
            for (const char *trigger : {"kept", "kept_INSERT", "kept_UPDATE"})
                db.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(trigger));
        });
    }

    // Starts the loop with an interval that never ends, so that only wake-ups start passes,
    // and waits for the first pass.
    void start()
    {
        const int before = passes;
        engine->run(std::chrono::hours(1));
        EXPECT_TRUE(eventually([&] { return passes > before; }));
    }

    // Asks for a pass and waits until one that started after the request has finished.
    void syncNow()
    {
        const int startedBefore = started;
        engine->nudge();
        EXPECT_TRUE(eventually([&] { return started > startedBefore && passes >= started; }))
            << "started " << started << " finished " << passes << " before " << startedBefore;
    }

    Clip addText(const QString &text, const std::function<void(Clip &)> &change = {})
    {
        Clip clip{.id = SecureRandom::uuid(),
                  .createdAt = QDateTime::currentDateTimeUtc(),
                  .kind = ClipKind::Text,
                  .text = text,
                  .contentHash = ContentHash::ofText(text)};
        if (change)
            change(clip);
        return store->ingest(clip);
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
    ClockRunner clockRunner{*clock};
    std::unique_ptr<LibraryStore> store;
    APIClient api;
    std::unique_ptr<SyncEngine> engine;
    std::atomic<int> started = 0;
    std::atomic<int> passes = 0;
};

// The newest code the server mailed to the address.
inline QString mailedCode(const ServerProcess &server, const QString &address)
{
    QDir outbox(server.outboxFolder());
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

// Signs the device's engine in by an e-mail code, as the account screens do.
inline void signInByEmail(Device &device, const ServerProcess &server, const QString &address)
{
    settled(device.engine->ensureSessionPublic());
    settled(device.api.sendCode(address));
    settled(device.engine->signIn(address, mailedCode(server, address)));
}

// Stops the server and starts another with the switches given, on the same port and the data
// of the first server stopped (of this one, when it is the first). Each stopped server is kept
// in `stopped`, as the first one's folder holds the data.
inline void restartServer(std::unique_ptr<ServerProcess> &server,
                          std::vector<std::unique_ptr<ServerProcess>> &stopped,
                          const QStringList &switches)
{
    const QString data = (stopped.empty() ? server : stopped.front())->dataFolder();
    const QString listen = QStringLiteral("127.0.0.1:%1").arg(server->port());
    server->terminate();
    ASSERT_EQ(server->exitCode(TestBuild::scaledMs(10000)), 0);
    stopped.push_back(std::move(server));
    server = std::make_unique<ServerProcess>(
        QStringList{QStringLiteral("--listen"), listen, QStringLiteral("--data"), data} + switches);
    ASSERT_TRUE(server->isRunning()) << server->errors().toStdString();
}
