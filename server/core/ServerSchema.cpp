#include "server/core/ServerSchema.h"

#include "server/core/AccountTokenizer.h"

namespace ServerSchema {

namespace {

const char *const firstVersion = R"SQL(
CREATE TABLE account (
  id TEXT NOT NULL PRIMARY KEY,
  email TEXT,
  anonymous INTEGER NOT NULL,
  createdAt INTEGER NOT NULL,
  lastSeq INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE identity (
  provider TEXT NOT NULL,
  subject TEXT NOT NULL,
  account TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  PRIMARY KEY (provider, subject)
);
CREATE INDEX identity_by_account ON identity(account);
CREATE TABLE session (
  tokenHash TEXT NOT NULL PRIMARY KEY,
  account TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  createdAt INTEGER NOT NULL
);
CREATE INDEX session_by_account ON session(account);
CREATE TABLE email_code (
  email TEXT NOT NULL PRIMARY KEY,
  salt BLOB NOT NULL,
  codeHash TEXT NOT NULL,
  expiresAt INTEGER NOT NULL,
  triesLeft INTEGER NOT NULL
);
CREATE TABLE email_send (
  email TEXT NOT NULL,
  sentAt INTEGER NOT NULL
);
CREATE INDEX email_send_by_email ON email_send(email, sentAt);
CREATE TABLE handoff (
  idHash TEXT NOT NULL PRIMARY KEY,
  provider TEXT NOT NULL,
  challenge TEXT NOT NULL,
  account TEXT REFERENCES account(id) ON DELETE SET NULL,
  expiresAt INTEGER NOT NULL
);
CREATE TABLE handoff_code (
  codeHash TEXT NOT NULL PRIMARY KEY,
  provider TEXT NOT NULL,
  subject TEXT NOT NULL,
  email TEXT,
  challenge TEXT NOT NULL,
  account TEXT REFERENCES account(id) ON DELETE SET NULL,
  expiresAt INTEGER NOT NULL
);
CREATE TABLE clip (
  num INTEGER PRIMARY KEY,
  account TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  seq INTEGER NOT NULL,
  filingRound INTEGER NOT NULL DEFAULT 0,
  createdAt INTEGER NOT NULL,
  updatedAt INTEGER NOT NULL,
  deletedAt INTEGER,
  kind TEXT NOT NULL,
  text TEXT NOT NULL,
  contentHash TEXT NOT NULL,
  sourceApp TEXT,
  sourceUrl TEXT,
  pinned INTEGER NOT NULL,
  copyCount INTEGER NOT NULL,
  kept INTEGER,
  readAt INTEGER,
  note TEXT,
  userTags TEXT,
  userCollection TEXT,
  aiState TEXT NOT NULL,
  tier TEXT,
  collection TEXT,
  tags TEXT NOT NULL DEFAULT '[]',
  title TEXT,
  summary TEXT,
  imageUrl TEXT,
  site TEXT,
  skillOwner TEXT,
  skillRepo TEXT,
  readingMinutes INTEGER,
  keyPoints TEXT,
  readingValue INTEGER,
  readingReason TEXT,
  ruleSite TEXT,
  UNIQUE (account, id)
);
CREATE INDEX clip_by_seq ON clip(account, seq);
CREATE INDEX clip_pending ON clip(account) WHERE aiState = 'pending';
CREATE VIRTUAL TABLE clip_fts USING fts5(title, summary, tags, text, content='clip',
  content_rowid='num', tokenize='unicode61 remove_diacritics 2');
CREATE TRIGGER clip_fts_insert AFTER INSERT ON clip BEGIN
  INSERT INTO clip_fts(rowid, title, summary, tags, text)
    VALUES (new.num, new.title, new.summary, new.tags, new.text);
END;
CREATE TRIGGER clip_fts_delete AFTER DELETE ON clip BEGIN
  INSERT INTO clip_fts(clip_fts, rowid, title, summary, tags, text)
    VALUES ('delete', old.num, old.title, old.summary, old.tags, old.text);
END;
CREATE TRIGGER clip_fts_update AFTER UPDATE OF title, summary, tags, text ON clip BEGIN
  INSERT INTO clip_fts(clip_fts, rowid, title, summary, tags, text)
    VALUES ('delete', old.num, old.title, old.summary, old.tags, old.text);
  INSERT INTO clip_fts(rowid, title, summary, tags, text)
    VALUES (new.num, new.title, new.summary, new.tags, new.text);
END;
CREATE TABLE picture (
  account TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  bytes BLOB NOT NULL,
  PRIMARY KEY (account, id)
);
CREATE TABLE site_rule (
  account TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  site TEXT NOT NULL,
  collection TEXT NOT NULL,
  createdAt INTEGER NOT NULL,
  PRIMARY KEY (account, site)
);
CREATE TABLE install_request (
  id TEXT NOT NULL PRIMARY KEY,
  account TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  owner TEXT NOT NULL,
  repo TEXT NOT NULL,
  createdAt INTEGER NOT NULL
);
CREATE INDEX install_request_by_account ON install_request(account, createdAt);
CREATE TABLE article (
  account TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  markdown TEXT NOT NULL,
  title TEXT,
  byline TEXT,
  minutes INTEGER NOT NULL,
  words INTEGER NOT NULL,
  source TEXT NOT NULL,
  PRIMARY KEY (account, id)
);
)SQL";

// The text index merges nothing while it is written: the server's merger does that between
// writes, in small steps (IndexMerger). Segments past this many on one level would still be
// merged at once, should the merger fall that far behind.
const char *const indexMergesApart = R"SQL(
INSERT INTO clip_fts(clip_fts, rank) VALUES ('automerge', 0);
INSERT INTO clip_fts(clip_fts, rank) VALUES ('crisismerge', 64);
)SQL";

// Who made a clip and until when an agent's clip lives, as the clients that make them push it.
const char *const agentFields = R"SQL(
ALTER TABLE clip ADD COLUMN origin TEXT;
ALTER TABLE clip ADD COLUMN agentClient TEXT;
ALTER TABLE clip ADD COLUMN expiresAt INTEGER;
)SQL";

// The agent clips that may expire, found on every pull without reading the account's clips.
const char *const expiringAgentClips = R"SQL(
CREATE INDEX clip_expiring ON clip(account, expiresAt)
  WHERE origin = 'agent' AND deletedAt IS NULL;
)SQL";

// What each account stores, kept by triggers as its rows come and go: texts in UTF-8 bytes
// (a clip's text twice, once more for the text index) and a fixed cost per row. Accounts
// remember the neighbourhood they were made from, and each neighbourhood's hour the sum of
// what the accounts it made in that hour store, so that the first day's sum is a few rows.
QString bytesOf(const QString &row, const QStringList &columns)
{
    QStringList terms;
    for (const QString &column : columns)
        terms.append(QStringLiteral("IFNULL(length(CAST(%1.%2 AS BLOB)), 0)").arg(row, column));
    return terms.join(QStringLiteral(" + "));
}

struct CountedTable
{
    QString table;
    int rowBytes;
    QStringList columns;
};

const QList<CountedTable> &countedTables()
{
    static const QList<CountedTable> tables{
        {QStringLiteral("clip"),
         256,
         {QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("kind"),
          QStringLiteral("contentHash"), QStringLiteral("sourceApp"), QStringLiteral("sourceUrl"),
          QStringLiteral("note"), QStringLiteral("userTags"), QStringLiteral("userCollection"),
          QStringLiteral("origin"), QStringLiteral("agentClient"), QStringLiteral("title"),
          QStringLiteral("summary"), QStringLiteral("keyPoints"), QStringLiteral("readingReason")}},
        {QStringLiteral("picture"), 64, {QStringLiteral("bytes")}},
        {QStringLiteral("article"),
         64,
         {QStringLiteral("markdown"), QStringLiteral("title"), QStringLiteral("byline"),
          QStringLiteral("source")}},
        {QStringLiteral("site_rule"), 64, {QStringLiteral("site"), QStringLiteral("collection")}},
        {QStringLiteral("install_request"),
         64,
         {QStringLiteral("id"), QStringLiteral("owner"), QStringLiteral("repo")}}};
    return tables;
}

QString usageTriggers(const CountedTable &counted)
{
    const auto size = [&counted](const QString &row) {
        return QStringLiteral("(%1 + %2)").arg(counted.rowBytes).arg(bytesOf(row, counted.columns));
    };
    QStringList watched{QStringLiteral("account")};
    for (const QString &column : counted.columns) {
        if (!watched.contains(column))
            watched.append(column);
    }
    return QStringLiteral(
               "CREATE TRIGGER %1_stored AFTER INSERT ON %1 BEGIN\n"
               "  UPDATE account SET storedBytes = storedBytes + %2 WHERE id = new.account;\n"
               "END;\n"
               "CREATE TRIGGER %1_unstored AFTER DELETE ON %1 BEGIN\n"
               "  UPDATE account SET storedBytes = storedBytes - %3 WHERE id = old.account;\n"
               "END;\n"
               "CREATE TRIGGER %1_restored AFTER UPDATE OF %4 ON %1 BEGIN\n"
               "  UPDATE account SET storedBytes = storedBytes\n"
               "      + CASE WHEN id = new.account THEN %2 ELSE 0 END\n"
               "      - CASE WHEN id = old.account THEN %3 ELSE 0 END\n"
               "    WHERE id IN (old.account, new.account);\n"
               "END;\n")
        .arg(counted.table, size(QStringLiteral("new")), size(QStringLiteral("old")),
             watched.join(QStringLiteral(", ")));
}

const char *const storedBytesByAccount = R"SQL(
ALTER TABLE account ADD COLUMN network TEXT;
ALTER TABLE account ADD COLUMN storedBytes INTEGER NOT NULL DEFAULT 0;
CREATE TABLE network_usage (
  network TEXT NOT NULL,
  hour INTEGER NOT NULL,
  storedBytes INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (network, hour)
) WITHOUT ROWID;
CREATE INDEX network_usage_by_hour ON network_usage(hour);
CREATE TRIGGER account_made AFTER INSERT ON account WHEN new.network IS NOT NULL BEGIN
  DELETE FROM network_usage WHERE hour < new.createdAt / 3600000 - 24;
  INSERT OR IGNORE INTO network_usage (network, hour)
    VALUES (new.network, new.createdAt / 3600000);
END;
CREATE TRIGGER account_usage AFTER UPDATE OF storedBytes ON account
  WHEN new.network IS NOT NULL BEGIN
  UPDATE network_usage SET storedBytes = storedBytes + new.storedBytes - old.storedBytes
    WHERE network = new.network AND hour = new.createdAt / 3600000;
END;
CREATE TRIGGER account_gone AFTER DELETE ON account WHEN old.network IS NOT NULL BEGIN
  UPDATE network_usage SET storedBytes = storedBytes - old.storedBytes
    WHERE network = old.network AND hour = old.createdAt / 3600000;
END;
)SQL";

void countStoredBytes(Connection &db)
{
    db.executeScript(QString::fromUtf8(storedBytesByAccount));
    for (const CountedTable &counted : countedTables()) {
        db.executeScript(usageTriggers(counted));
        db.execute(QStringLiteral("UPDATE account SET storedBytes = storedBytes + IFNULL((SELECT "
                                  "SUM(%1 + %2) FROM %3 WHERE %3.account = account.id), 0)")
                       .arg(counted.rowBytes)
                       .arg(bytesOf(counted.table, counted.columns), counted.table));
    }
}

// The text index with each word under its account (AccountTokenizer), so that a search reads
// its account's words only. A clip moved in by a sign-in keeps its words under the account
// that made it ("indexedAs"), which the signed-in account then searches too (index_alias):
// a merge rewrites none of the index. The index keeps no copy of the text; its triggers hand
// it the values it removes. Filled once from the clips.
QString textIndexUnderEachAccount()
{
    const QStringList columns{QStringLiteral("title"), QStringLiteral("summary"),
                              QStringLiteral("tags"), QStringLiteral("text")};
    const auto values = [&columns](const QString &row) {
        QStringList values;
        for (const QString &column : columns)
            values.append(AccountTokenizer::indexedValue(column, row));
        return values.join(QStringLiteral(", "));
    };
    const QString names = columns.join(QStringLiteral(", "));
    return QStringLiteral(
               "ALTER TABLE clip ADD COLUMN indexedAs TEXT;\n"
               "CREATE TABLE index_alias (\n"
               "  account TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,\n"
               "  alias TEXT NOT NULL,\n"
               "  PRIMARY KEY (account, alias)\n"
               ") WITHOUT ROWID;\n"
               "DROP TRIGGER clip_fts_insert;\n"
               "DROP TRIGGER clip_fts_delete;\n"
               "DROP TRIGGER clip_fts_update;\n"
               "DROP TABLE clip_fts;\n"
               "CREATE VIRTUAL TABLE clip_fts USING fts5(%1, content='', "
               "tokenize='%2 remove_diacritics 2');\n"
               "%3"
               "CREATE TRIGGER clip_fts_insert AFTER INSERT ON clip BEGIN\n"
               "  INSERT INTO clip_fts(rowid, %1) VALUES (new.num, %4);\n"
               "END;\n"
               "CREATE TRIGGER clip_fts_delete AFTER DELETE ON clip BEGIN\n"
               "  INSERT INTO clip_fts(clip_fts, rowid, %1) VALUES ('delete', old.num, %5);\n"
               "END;\n"
               "CREATE TRIGGER clip_fts_update AFTER UPDATE OF %1 ON clip BEGIN\n"
               "  INSERT INTO clip_fts(clip_fts, rowid, %1) VALUES ('delete', old.num, %5);\n"
               "  INSERT INTO clip_fts(rowid, %1) VALUES (new.num, %4);\n"
               "END;\n"
               "INSERT INTO clip_fts(rowid, %1) SELECT num, %6 FROM clip;\n")
        .arg(names, QLatin1String(AccountTokenizer::name), QString::fromUtf8(indexMergesApart),
             values(QStringLiteral("new.")), values(QStringLiteral("old.")), values({}));
}

// A sign-in that moves an anonymous library in hands that library's session to the account
// beside the one it opens: both carry the new session's hash until one of them is used and
// ends the other (AccountStore).
const char *const twinSessions = R"SQL(
ALTER TABLE session ADD COLUMN twins TEXT;
CREATE INDEX session_twins ON session(twins) WHERE twins IS NOT NULL;
)SQL";

} // namespace

QList<Database::Migration> migrations()
{
    return {{QStringLiteral("server-v1"),
             [](Connection &db) { db.executeScript(QString::fromUtf8(firstVersion)); }},
            {QStringLiteral("server-v2"),
             [](Connection &db) { db.executeScript(QString::fromUtf8(indexMergesApart)); }},
            {QStringLiteral("server-v3"),
             [](Connection &db) { db.executeScript(QString::fromUtf8(agentFields)); }},
            {QStringLiteral("server-v4"),
             [](Connection &db) { db.executeScript(QString::fromUtf8(expiringAgentClips)); }},
            {QStringLiteral("server-v5"), countStoredBytes},
            {QStringLiteral("server-v6"),
             [](Connection &db) { db.executeScript(textIndexUnderEachAccount()); }},
            {QStringLiteral("server-v7"),
             [](Connection &db) { db.executeScript(QString::fromUtf8(twinSessions)); }}};
}

std::shared_ptr<Database> open(const QString &path, int readers)
{
    AccountTokenizer::registerForNewConnections();
    return Database::openFileWithReaders(
        path,
        [](Connection &db) {
            // The log is copied back by a checkpointer of its own; the writer does so only
            // when the log has grown far, which keeps its file bounded. What a statement or a
            // joined write would need to undo stays in memory rather than in a file. The page
            // size takes hold in a new file only.
            db.executeScript(QStringLiteral("PRAGMA page_size = %1; PRAGMA journal_mode = WAL; "
                                            "PRAGMA synchronous = NORMAL; "
                                            "PRAGMA wal_autocheckpoint = %2; "
                                            "PRAGMA temp_store = MEMORY;")
                                 .arg(pageBytes)
                                 .arg(writerCheckpointPages));
        },
        migrations(), readers);
}

std::shared_ptr<Database> openInMemory()
{
    AccountTokenizer::registerForNewConnections();
    return Database::openInMemory();
}

} // namespace ServerSchema
