#include "server/core/ServerSchema.h"

#include "common/QtPrinters.h"
#include "server/sync/ClipSearch.h"
#include "server/sync/SyncStore.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// A data folder written before clips kept who made them: its clips come through the upgrade,
// and an agent's push to one of them is kept whole.
TEST(ServerSchemaTest, AnOlderDatabaseTakesAgentClipsAfterTheUpgrade)
{
    const std::shared_ptr<Database> database = ServerSchema::openInMemory();
    database->migrate(ServerSchema::migrations().mid(0, 2));
    database->write([](Connection &db) {
        db.execute(QStringLiteral("INSERT INTO account (id, anonymous, createdAt) "
                                  "VALUES ('ann', 1, 0)"));
        db.execute(QStringLiteral("INSERT INTO clip (account, id, seq, createdAt, updatedAt, "
                                  "kind, text, contentHash, pinned, copyCount, aiState) VALUES "
                                  "('ann', 'old', 1, 0, 0, 'text', 'before', 'h', 0, 1, 'done')"));
    });

    database->migrate(ServerSchema::migrations());
    SyncStore store(database, [] { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); });
    const std::optional<ServerClip> old = store.clip(QStringLiteral("ann"), QStringLiteral("old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->pushed.text, "before");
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
    store.push(QStringLiteral("ann"), {ClipJson::readPushed(agents)});
    const QJsonObject written = ClipJson::write(
        *store.clip(QStringLiteral("ann"), QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301")));
    for (const char *key : {"origin", "agentClient", "expiresAt"})
        EXPECT_EQ(written.value(key).toString(), QString::fromUtf8(agents.texts.value(key))) << key;
}

// The text index of a data folder from before it held each word under its account is made
// again from the clips: each account finds its own, and only its own.
TEST(ServerSchemaTest, TheUpgradeIndexesEachAccountsClipsUnderIt)
{
    const std::shared_ptr<Database> database = ServerSchema::openInMemory();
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

    database->migrate(ServerSchema::migrations());

    const ClipSearch search(database);
    for (const char *account : {"ann", "bob"}) {
        for (const char *query : {"k", "hover", "BIRD"}) {
            const QList<ClipSearch::Hit> hits = search.search(account, query, 10);
            ASSERT_EQ(hits.size(), 1) << account << " " << query;
            EXPECT_EQ(hits[0].clip.pushed.id, QStringLiteral("%1-clip").arg(account));
        }
    }
    EXPECT_TRUE(search.search("ann", "bob", 10).isEmpty());
}

} // namespace
