/*
 * Tests the server's database upgrades. Each test builds a data folder at an older migration step
 * and writes rows in the old shape with raw SQL. It then applies every migration and checks the
 * result through SyncStore, AccountStore and ClipSearch. The stores share one in-memory database,
 * a clock fixed at the epoch and a StorageGuard with no disk reserve.
 */
#include "server/core/ServerSchema.h"

#include "common/QtPrinters.h"
#include "server/accounts/AccountStore.h"
#include "server/sync/ClipSearch.h"
#include "server/sync/StoredSize.h"
#include "server/sync/SyncStore.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// A data folder written before clips kept who made them: its clips come through the upgrade,
// and an agent's push to one of them is kept whole.
TEST(ServerSchemaTest, AnOlderDatabaseTakesAgentClipsAfterTheUpgrade)
{
    const std::shared_ptr<Database> database = ServerSchema::openInMemory();
    // Only the first two migrations run, which gives the schema from before clips had an origin;
    // the rows below use only its columns.
    database->migrate(ServerSchema::migrations().mid(0, 2));
    database->write([](Connection &db) {
        db.execute(QStringLiteral("INSERT INTO account (id, anonymous, createdAt) "
                                  "VALUES ('ann', 1, 0)"));
        db.execute(QStringLiteral("INSERT INTO clip (account, id, seq, createdAt, updatedAt, "
                                  "kind, text, contentHash, pinned, copyCount, aiState) VALUES "
                                  "('ann', 'old', 1, 0, 0, 'text', 'before', 'h', 0, 1, 'done')"));
    });

    database->migrate(ServerSchema::migrations());
    // A clock stuck at the epoch keeps every stored time fixed across the test.
    const ServerClock clock = [] { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); };
    // A zero disk reserve keeps the host's free space from refusing the push.
    const StorageGuard storage({.diskReserveBytes = 0}, {}, clock);
    SyncStore store(database, clock, storage);
    const std::optional<ServerClip> old = store.clip(QStringLiteral("ann"), QStringLiteral("old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->pushed.text, "before");
    // Rows from before the upgrade carry no origin, so it reads as absent.
    EXPECT_FALSE(old->pushed.origin);

    JsonReader::Record agents;
    agents.texts = {{"id", "3f2504e0-4f89-41d3-9a0c-0305e82c3301"},
                    {"createdAt", "2026-03-01T09:00:00.000Z"},
                    {"updatedAt", "2026-03-01T09:00:00.000Z"},
                    {"kind", "text"},
                    {"text", "from an agent"},
                    {"contentHash", "h2"},
                    {"origin", "agent"},
                    {"agentClient", "terminal-helper"},
                    {"expiresAt", "2026-03-08T09:00:00.000Z"}};
    agents.others = {{"pinned", false}, {"copyCount", 1}};
    // The agent clip goes through the same reader a push request uses, with its text fields given
    // apart from its boolean and number fields.
    store.push(QStringLiteral("ann"), {ClipJson::readPushed(agents)});
    const QJsonObject written = ClipJson::write(
        *store.clip(QStringLiteral("ann"), QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301")));
    // Each agent field must come back exactly as it was pushed.
    for (const char *key : {"origin", "agentClient", "expiresAt"})
        EXPECT_EQ(written.value(key).toString(), QString::fromUtf8(agents.texts.value(key))) << key;
}

qint64 storedBytesOf(Database &database, const QString &account)
{
    // Dereferences the first row, so the account must exist.
    return database.read([&](Connection &db) {
        return *db.firstRow(QStringLiteral("SELECT storedBytes FROM account WHERE id = ?"),
                            {account}, [](const Row &row) { return row.integer("storedBytes"); });
    });
}

qint64 neighbourhoodBytes(Database &database)
{
    return database.read([](Connection &db) {
        // IFNULL makes an empty table sum to 0 rather than null.
        return *db.firstRow(
            QStringLiteral("SELECT IFNULL(SUM(storedBytes), 0) AS bytes FROM network_usage"), {},
            [](const Row &row) { return row.integer("bytes"); });
    });
}

// The upgrade counts what each account already holds, and from then on the counter follows
// every clip as the push's own reckoning does, in UTF-8 bytes whatever the script.
TEST(ServerSchemaTest, AnAccountsStoredBytesFollowItsClips)
{
    const std::shared_ptr<Database> database = ServerSchema::openInMemory();
    // Four migrations leave the schema from before the stored-bytes counter, so the upgrade itself
    // must count ann's clip.
    database->migrate(ServerSchema::migrations().mid(0, 4));
    database->write([](Connection &db) {
        db.execute(QStringLiteral("INSERT INTO account (id, anonymous, createdAt) "
                                  "VALUES ('ann', 1, 0)"));
        db.execute(QStringLiteral("INSERT INTO clip (account, id, seq, createdAt, updatedAt, "
                                  "kind, text, contentHash, pinned, copyCount, aiState, title) "
                                  "VALUES ('ann', 'old', 1, 0, 0, 'text', 'héllo', 'h', 0, 1, "
                                  "'done', 'Greeting')"));
    });
    database->migrate(ServerSchema::migrations());
    // 256 + 2 × "héllo" (6 bytes) + "text" + "h" + "Greeting".
    EXPECT_EQ(storedBytesOf(*database, "ann"), 256 + 12 + 4 + 1 + 8);

    const ServerClock clock = [] { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); };
    const StorageGuard storage({.diskReserveBytes = 0}, {}, clock);
    SyncStore store(database, clock, storage);
    AccountStore accounts(database, clock);
    // A new account made after the upgrade, so its counter starts from what the store and sign-in
    // wrote.
    const QString account = accounts.signInAnonymously(QStringLiteral("192.0.2.7")).account.id;
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QString> note;
        std::optional<QStringList> userTags;
    };
    // Texts whose characters and UTF-8 bytes differ: "Größe café" is 10 characters but 13 bytes,
    // and "日本語 🙂🙂" is 8 UTF-16 units but 18 bytes.
    const QList<Case> cases{
        {"ASCII", "plain words", std::nullopt, std::nullopt},
        {"two-byte letters", QString::fromUtf8("Größe café"), std::nullopt, std::nullopt},
        {"emoji and CJK", QString::fromUtf8("日本語 🙂🙂"), QString::fromUtf8("nöte"),
         QStringList{"tag", QString::fromUtf8("ß")}}};
    for (const Case &test : cases) {
        PushedClip clip;
        clip.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        clip.kind = QStringLiteral("text");
        clip.text = test.text;
        clip.contentHash = QStringLiteral("hash");
        clip.note = test.note;
        clip.userTags = test.userTags;
        const qint64 before = storedBytesOf(*database, account);

        // Each push must be accepted, or the byte count below would measure nothing.
        ASSERT_EQ(store.push(account, {{clip.id, clip, {}}}).accepted.size(), 1) << test.name;

        // The counter grows by one row's size plus the clip's own bytes, the same figure
        // StoredSize gives the push.
        EXPECT_EQ(storedBytesOf(*database, account) - before,
                  StoredSize::clipRowBytes + StoredSize::pushedBytes(clip))
            << test.name;
    }
    // The network total matches the new account's counter alone, and deleting that account brings
    // it back to 0.
    EXPECT_EQ(neighbourhoodBytes(*database), storedBytesOf(*database, account));
    accounts.deleteAccount(account);
    EXPECT_EQ(neighbourhoodBytes(*database), 0);
}

// The text index of a data folder from before it held each word under its account is made
// again from the clips: each account finds its own, and only its own.
TEST(ServerSchemaTest, TheUpgradeIndexesEachAccountsClipsUnderIt)
{
    const std::shared_ptr<Database> database = ServerSchema::openInMemory();
    // Stopping at four migrations gives the index from before words were held under their account.
    database->migrate(ServerSchema::migrations().mid(0, 4));
    database->write([](Connection &db) {
        for (const char *account : {"ann", "bob"}) {
            db.execute(QStringLiteral("INSERT INTO account (id, anonymous, createdAt) "
                                      "VALUES (?, 1, 0)"),
                       {account});
            db.execute(QStringLiteral("INSERT INTO clip (account, id, seq, createdAt, "
                                      "updatedAt, kind, text, contentHash, pinned, copyCount, "
                                      "aiState, title) VALUES (?, ?, 1, 0, 0, 'text', ?, 'h', 0, "
                                      "1, 'done', 'Kestrels')"),
                       {account, QStringLiteral("%1-clip").arg(account),
                        QStringLiteral("%1 watched a hovering bird").arg(account)});
        }
    });

    // The full upgrade rebuilds the index from the clips.
    database->migrate(ServerSchema::migrations());

    const ClipSearch search(database);
    for (const char *account : {"ann", "bob"}) {
        // k is a prefix of the title, hover a prefix of hovering, and BIRD differs only in case;
        // each must find exactly that account's clip.
        for (const char *query : {"k", "hover", "BIRD"}) {
            const QList<ClipSearch::Hit> hits = search.search(account, query, 10);
            ASSERT_EQ(hits.size(), 1) << account << " " << query;
            EXPECT_EQ(hits[0].clip.pushed.id, QStringLiteral("%1-clip").arg(account));
        }
    }
    // The word bob appears in bob's text, but ann's search never reaches it.
    EXPECT_TRUE(search.search("ann", "bob", 10).isEmpty());
}

} // namespace
