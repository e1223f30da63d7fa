#pragma once

#include "clips/ContentHash.h"
#include "fakes/ClockRunner.h"
#include "fakes/ManualClock.h"
#include "library/LibraryModel.h"
#include "platform/TextRecognizer.h"
#include "store/LibraryStore.h"
#include "sync/SyncTestSupport.h"

#include <QHash>
#include <QPromise>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <memory>
#include <sqlite3.h>

// Gives the text the test put down for each picture, by the picture's bytes.
class FakeRecognizer : public TextRecognizer
{
public:
    QFuture<QString> recognize(const QString &imagePath) override
    {
        ++calls;
        QFile file(imagePath);
        if (!file.open(QIODevice::ReadOnly))
            return QtFuture::makeReadyFuture(QString());
        return QtFuture::makeReadyFuture(texts.value(ContentHash::ofData(file.readAll())));
    }

    QHash<QString, QString> texts; // by content hash
    int calls = 0;
};

// Gives each picture's text only when released, as a slow engine would: sync passes run
// while the pictures wait for it.
class HeldRecognizer : public FakeRecognizer
{
public:
    QFuture<QString> recognize(const QString &imagePath) override
    {
        Held &held = m_held.emplace_back(Held{FakeRecognizer::recognize(imagePath).result(), {}});
        held.answer.start();
        return held.answer.future();
    }

    void release()
    {
        for (Held &held : m_held) {
            held.answer.addResult(held.text);
            held.answer.finish();
        }
        m_held.clear();
    }

private:
    struct Held
    {
        QString text;
        QPromise<QString> answer;
    };
    std::list<Held> m_held;
};

// A library of its own in a temporary folder, with the model's surroundings as fakes.
class ModelFixture
{
public:
    explicit ModelFixture(const std::optional<QUrl> &apiBase = std::nullopt)
        : store(LibraryStore::openFile(folder.filePath(QStringLiteral("library.sqlite")),
                                       imagesFolder()))
        , settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
    {
        store->setClock(*clock);
        makeModel(apiBase);
    }

    void makeModel(const std::optional<QUrl> &apiBase)
    {
        model.reset();
        LibraryModel::Environment environment{
            .settings = &settings,
            .client = ClientEnvironment{secretStore ? secretStore : secrets, folder.path(),
                                        SecureRandom::uuid().toString()},
            .clock = *clock,
            .syncClock = *syncClock,
            .recognizer = recognizer,
        };
        model = std::make_unique<LibraryModel>(*store, apiBase, std::move(environment));
    }

    QString imagesFolder() const { return folder.filePath(QStringLiteral("images")); }

    // Holds the file's write lock, as another program's writer would, until the result goes:
    // the library's own writes wait meanwhile.
    std::shared_ptr<sqlite3> holdWrites() const
    {
        sqlite3 *other = nullptr;
        const QByteArray path = folder.filePath(QStringLiteral("library.sqlite")).toUtf8();
        EXPECT_EQ(sqlite3_open(path.constData(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 10000);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        return std::shared_ptr<sqlite3>(other, [](sqlite3 *db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
    }

    // From now on every delete of a clip fails, as a full or damaged disk would make it.
    void forbidDeletes() const
    {
        sqlite3 *other = nullptr;
        const QByteArray path = folder.filePath(QStringLiteral("library.sqlite")).toUtf8();
        ASSERT_EQ(sqlite3_open(path.constData(), &other), SQLITE_OK);
        // The library's own writers (picture text, sync) may hold the file a moment.
        sqlite3_busy_timeout(other, 10000);
        EXPECT_EQ(sqlite3_exec(other,
                               "CREATE TRIGGER kept BEFORE DELETE ON clip "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }

    static CopyEvent textCopy(const QString &text)
    {
        return CopyEvent{.text = text,
                         .pasteboardTypes = {QStringLiteral("text/plain")},
                         .at = QDateTime::currentDateTimeUtc()};
    }

    static CopyEvent imageCopy(const QByteArray &png)
    {
        return CopyEvent{.image = png,
                         .imageSize = ImageSize{64, 32},
                         .pasteboardTypes = {QStringLiteral("image/png")},
                         .at = QDateTime::currentDateTimeUtc()};
    }

    std::optional<Clip> stored(const QString &contentHash)
    {
        for (const Clip &clip :
             store->fetch(LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .limit = 1000}))
            if (clip.contentHash == contentHash)
                return clip;
        return std::nullopt;
    }

    QTemporaryDir folder;
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
    std::unique_ptr<LibraryStore> store;
    QSettings settings;
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
    // Where the model keeps its token instead of `secrets`, from the next makeModel().
    std::shared_ptr<SecretBackend> secretStore;
    std::shared_ptr<ManualClock> syncClock =
        std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
    ClockRunner syncClockRunner{*syncClock};
    std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
    std::unique_ptr<LibraryModel> model;
};
