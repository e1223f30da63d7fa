#include "store/LibraryMigrations.h"

#include "clips/TextCut.h"
#include "store/ClipRecord.h"
#include "store/ClipTally.h"
#include "store/TextIndex.h"

namespace {

// The full-text index over clip, with triggers that keep it in step, filled once.
QString fullTextIndex(const QStringList &columns)
{
    const QString names = columns.join(QStringLiteral(", "));
    const auto prefixed = [&columns](const char *prefix) {
        QStringList values;
        for (const QString &column : columns)
            values.append(QLatin1String(prefix) + column);
        return values.join(QStringLiteral(", "));
    };
    const QString newValues = prefixed("new.");
    const QString oldValues = prefixed("old.");
    return QStringLiteral(
               "CREATE VIRTUAL TABLE clip_fts USING fts5(%1, content='clip', "
               "content_rowid='rowid', "
               "tokenize='unicode61');\n"
               "CREATE TRIGGER __clip_fts_ai AFTER INSERT ON clip BEGIN\n"
               "  INSERT INTO clip_fts(rowid, %1) VALUES (new.rowid, %2);\n"
               "END;\n"
               "CREATE TRIGGER __clip_fts_ad AFTER DELETE ON clip BEGIN\n"
               "  INSERT INTO clip_fts(clip_fts, rowid, %1) VALUES ('delete', old.rowid, %3);\n"
               "END;\n"
               "CREATE TRIGGER __clip_fts_au AFTER UPDATE ON clip BEGIN\n"
               "  INSERT INTO clip_fts(clip_fts, rowid, %1) VALUES ('delete', old.rowid, %3);\n"
               "  INSERT INTO clip_fts(rowid, %1) VALUES (new.rowid, %2);\n"
               "END;\n"
               "INSERT INTO clip_fts(clip_fts) VALUES ('rebuild');\n")
        .arg(names, newValues, oldValues);
}

// A deleted clip keeps what its tombstone needs to travel and nothing of what the user
// copied or wrote: no row, old or pulled, keeps a deleted clip's words in the file. The
// columns named in alsoBlanked hold more of its words.
QString forgetDeletedContent(const QString &alsoBlanked = {})
{
    const QString forget =
        QStringLiteral("  UPDATE clip SET text = '', title = NULL, summary = NULL, tags = '[]', "
                       "note = NULL, userTags = NULL, keyPoints = NULL, readingReason = NULL, "
                       "sourceURL = NULL, site = NULL%1 WHERE rowid = new.rowid;\n"
                       "  DELETE FROM clipRich WHERE clipId = new.id;\n")
            .arg(alsoBlanked);
    return QStringLiteral("DROP TRIGGER IF EXISTS __clip_forget_ai;\n"
                          "DROP TRIGGER IF EXISTS __clip_forget_au;\n"
                          "CREATE TRIGGER __clip_forget_ai AFTER INSERT ON clip "
                          "WHEN new.deletedAt IS NOT NULL BEGIN\n%1END;\n"
                          "CREATE TRIGGER __clip_forget_au AFTER UPDATE OF deletedAt ON clip "
                          "WHEN new.deletedAt IS NOT NULL BEGIN\n%1END;\n")
        .arg(forget);
}

// Sets off the forgetting trigger for the deleted rows already there.
const QString forgetDeletedRows =
    QStringLiteral("UPDATE clip SET deletedAt = deletedAt WHERE deletedAt IS NOT NULL;\n");

const QString richTextTable =
    QStringLiteral("CREATE TABLE clipRich (\n"
                   "  clipId TEXT NOT NULL PRIMARY KEY REFERENCES clip(id) ON DELETE CASCADE,\n"
                   "  rtf BLOB,\n"
                   "  html BLOB\n"
                   ");\n");

// The columns of clip with the text last. A list reads every column of a row but a long
// text; SQLite reaches a column stored after a long value only by walking the value's
// overflow pages, which costs a list as much as reading the text. A long text's beginning
// and counts, which the list reads instead, come just before it.
const QString textLastTable = QStringLiteral("CREATE TABLE clip_rebuilt (\n"
                                             "  id TEXT NOT NULL PRIMARY KEY,\n"
                                             "  createdAt DATETIME NOT NULL,\n"
                                             "  updatedAt DATETIME NOT NULL,\n"
                                             "  deletedAt DATETIME,\n"
                                             "  kind TEXT NOT NULL,\n"
                                             "  contentHash TEXT NOT NULL,\n"
                                             "  sourceApp TEXT,\n"
                                             "  sourceURL TEXT,\n"
                                             "  sensitive TEXT,\n"
                                             "  aiState TEXT NOT NULL,\n"
                                             "  tier TEXT,\n"
                                             "  collection TEXT,\n"
                                             "  tags TEXT NOT NULL DEFAULT '[]',\n"
                                             "  title TEXT,\n"
                                             "  summary TEXT,\n"
                                             "  imageURL TEXT,\n"
                                             "  site TEXT,\n"
                                             "  skillRepo TEXT,\n"
                                             "  pinned BOOLEAN NOT NULL DEFAULT 0,\n"
                                             "  copyCount INTEGER NOT NULL DEFAULT 1,\n"
                                             "  dirty BOOLEAN NOT NULL DEFAULT 1,\n"
                                             "  syncedAt DATETIME,\n"
                                             "  origin TEXT NOT NULL DEFAULT 'user',\n"
                                             "  agentClient TEXT,\n"
                                             "  expiresAt DATETIME,\n"
                                             "  kept BOOLEAN NOT NULL DEFAULT 0,\n"
                                             "  doneAt DATETIME,\n"
                                             "  readAt DATETIME,\n"
                                             "  note TEXT,\n"
                                             "  userTags TEXT,\n"
                                             "  userCollection TEXT,\n"
                                             "  readingMinutes INTEGER,\n"
                                             "  keyPoints TEXT,\n"
                                             "  readingValue INTEGER,\n"
                                             "  readingReason TEXT,\n"
                                             "  ruleSite TEXT,\n"
                                             "  textLines INTEGER,\n"
                                             "  textFilledLines INTEGER,\n"
                                             "  textBeginning TEXT,\n"
                                             "  text TEXT NOT NULL\n"
                                             ");\n");

// The counts and beginning a list reads of each text longer than it carries, as every write
// stores them, kept by rowid in a table of their own, so that the rebuild writes each text once.
void keepTextBeginnings(Connection &db)
{
    db.executeScript(QStringLiteral("CREATE TEMP TABLE clip_beginning (clipRow INTEGER PRIMARY "
                                    "KEY, lines INTEGER, filledLines INTEGER, beginning TEXT)"));
    // A UTF-16 unit takes at least one byte of UTF-8.
    db.forEachRow(
        QStringLiteral("SELECT rowid, text FROM clip WHERE length(CAST(text AS BLOB)) > ?"),
        {TextCut::carried}, [&db](const Row &row) {
            const QVariantList listed =
                ClipRecord::listedTextValues(row.text(QStringLiteral("text")));
            if (!listed.first().isNull())
                db.execute(QStringLiteral("INSERT INTO clip_beginning VALUES (?, ?, ?, ?)"),
                           QVariantList{row.integer(QStringLiteral("rowid"))} + listed);
        });
}

QString columnNames(Connection &db)
{
    return *db.firstRow(
        QStringLiteral("SELECT group_concat(name, ', ') AS names FROM pragma_table_info('clip')"),
        {}, [](const Row &row) { return row.text(QStringLiteral("names")); });
}

// Rebuilds clip as the script defines and fills clip_rebuilt, keeping every row's rowid,
// which the full-text index knows rows by, and its indexes and triggers. The rich texts wait
// in a table of their own meanwhile: dropping the table they refer to would delete them. A
// deleted clip's rich text, saved after its deletion, is left behind.
void rebuildClip(Connection &db, const QString &rebuilt)
{
    const QStringList indexesAndTriggers =
        db.rows(QStringLiteral("SELECT sql FROM sqlite_schema WHERE tbl_name = 'clip' AND "
                               "type IN ('index', 'trigger') AND sql IS NOT NULL"),
                {}, [](const Row &row) { return row.text(QStringLiteral("sql")); });
    db.executeScript(rebuilt);
    db.executeScript(QStringLiteral("CREATE TABLE clipRich_kept AS SELECT * FROM clipRich;\n"
                                    "DROP TABLE clipRich;\n"
                                    "DROP TABLE clip;\n"
                                    "ALTER TABLE clip_rebuilt RENAME TO clip;\n") +
                     richTextTable +
                     QStringLiteral("INSERT INTO clipRich (clipId, rtf, html) "
                                    "SELECT clipId, rtf, html FROM clipRich_kept "
                                    "WHERE clipId IN (SELECT id FROM clip WHERE deletedAt "
                                    "IS NULL);\n"
                                    "DROP TABLE clipRich_kept;\n"));
    for (const QString &sql : indexesAndTriggers)
        db.executeScript(sql);
}

void moveTextLast(Connection &db)
{
    const QString columns = columnNames(db);
    keepTextBeginnings(db);
    rebuildClip(db, textLastTable +
                        QStringLiteral(
                            "INSERT INTO clip_rebuilt (rowid, %1, textLines, textFilledLines, "
                            "textBeginning) SELECT clip.rowid, %1, lines, filledLines, beginning "
                            "FROM clip LEFT JOIN clip_beginning ON clipRow = clip.rowid;\n"
                            "DROP TABLE clip_beginning;\n")
                            .arg(columns));
}

// The definition of one column as the table holds it.
QString columnDefinition(const Row &row)
{
    QString definition = row.text(QStringLiteral("name")) + u' ' + row.text(QStringLiteral("type"));
    if (row.integer(QStringLiteral("required")) != 0)
        definition += QStringLiteral(" NOT NULL");
    if (row.integer(QStringLiteral("pk")) != 0)
        definition += QStringLiteral(" PRIMARY KEY");
    if (const std::optional<QString> fallback = row.optionalText(QStringLiteral("fallback")))
        definition += QStringLiteral(" DEFAULT ") + *fallback;
    return definition;
}

// Adds a column to clip just before its text, which stays last, by a rebuild.
void addColumnBeforeText(Connection &db, const QString &added)
{
    QStringList definitions;
    QString text;
    db.forEachRow(QStringLiteral("SELECT name, type, \"notnull\" AS required, pk, dflt_value AS "
                                 "fallback FROM pragma_table_info('clip') ORDER BY cid"),
                  {}, [&](const Row &row) {
                      if (row.text(QStringLiteral("name")) == QLatin1String("text"))
                          text = columnDefinition(row);
                      else
                          definitions.append(columnDefinition(row));
                  });
    definitions << added << text;
    const QString columns = columnNames(db);
    rebuildClip(db, QStringLiteral("CREATE TABLE clip_rebuilt (\n  %1\n);\n"
                                   "INSERT INTO clip_rebuilt (rowid, %2) SELECT rowid, %2 FROM "
                                   "clip;\n")
                        .arg(definitions.join(QStringLiteral(",\n  ")), columns));
}

void addColumns(Connection &db, const QStringList &definitions)
{
    for (const QString &definition : definitions)
        db.executeScript(QStringLiteral("ALTER TABLE clip ADD COLUMN ") + definition);
}

Database::Migration script(const char *identifier, const QString &sql)
{
    return {QLatin1String(identifier), [sql](Connection &db) { db.executeScript(sql); }};
}

Database::Migration columns(const char *identifier, const QStringList &definitions)
{
    return {QLatin1String(identifier),
            [definitions](Connection &db) { addColumns(db, definitions); }};
}

} // namespace

QList<Database::Migration> libraryMigrations()
{
    const QStringList firstIndexed{QStringLiteral("text"), QStringLiteral("title"),
                                   QStringLiteral("summary"), QStringLiteral("tags")};
    return {
        script("v1", QStringLiteral("CREATE TABLE clip (\n"
                                    "  id TEXT NOT NULL PRIMARY KEY,\n"
                                    "  createdAt DATETIME NOT NULL,\n"
                                    "  updatedAt DATETIME NOT NULL,\n"
                                    "  deletedAt DATETIME,\n"
                                    "  kind TEXT NOT NULL,\n"
                                    "  text TEXT NOT NULL,\n"
                                    "  contentHash TEXT NOT NULL,\n"
                                    "  sourceApp TEXT,\n"
                                    "  sourceURL TEXT,\n"
                                    "  sensitive TEXT,\n"
                                    "  aiState TEXT NOT NULL,\n"
                                    "  tier TEXT,\n"
                                    "  collection TEXT,\n"
                                    "  tags TEXT NOT NULL DEFAULT '[]',\n"
                                    "  title TEXT,\n"
                                    "  summary TEXT,\n"
                                    "  imageURL TEXT,\n"
                                    "  site TEXT,\n"
                                    "  skillRepo TEXT,\n"
                                    "  pinned BOOLEAN NOT NULL DEFAULT 0,\n"
                                    "  copyCount INTEGER NOT NULL DEFAULT 1,\n"
                                    "  dirty BOOLEAN NOT NULL DEFAULT 1,\n"
                                    "  syncedAt DATETIME\n"
                                    ");\n"
                                    "CREATE INDEX clip_on_updatedAt ON clip(updatedAt);\n"
                                    "CREATE INDEX clip_on_contentHash ON clip(contentHash);\n"
                                    "CREATE INDEX clip_on_collection ON clip(collection);\n"
                                    "CREATE INDEX clip_on_dirty ON clip(dirty);\n"
                                    "CREATE TABLE meta (key TEXT NOT NULL PRIMARY KEY, "
                                    "value TEXT NOT NULL);\n") +
                         fullTextIndex(firstIndexed)),
        columns("v2-agent-clips",
                {QStringLiteral("origin TEXT NOT NULL DEFAULT 'user'"),
                 QStringLiteral("agentClient TEXT"), QStringLiteral("expiresAt DATETIME"),
                 QStringLiteral("kept BOOLEAN NOT NULL DEFAULT 0")}),
        {QStringLiteral("v3-person-owned"),
         [firstIndexed](Connection &db) {
             addColumns(db, {QStringLiteral("doneAt DATETIME"), QStringLiteral("readAt DATETIME"),
                             QStringLiteral("note TEXT"), QStringLiteral("userTags TEXT"),
                             QStringLiteral("userCollection TEXT")});
             db.executeScript(
                 QStringLiteral("DROP TRIGGER IF EXISTS __clip_fts_ai;\n"
                                "DROP TRIGGER IF EXISTS __clip_fts_ad;\n"
                                "DROP TRIGGER IF EXISTS __clip_fts_au;\n"
                                "DROP TABLE clip_fts;\n") +
                 fullTextIndex(firstIndexed +
                               QStringList{QStringLiteral("note"), QStringLiteral("userTags")}));
         }},
        columns("v4-reading", {QStringLiteral("readingMinutes INTEGER")}),
        columns("v5-digest", {QStringLiteral("keyPoints TEXT")}),
        columns("v6-reading-value",
                {QStringLiteral("readingValue INTEGER"), QStringLiteral("readingReason TEXT")}),
        script("v7-media",
               QStringLiteral("CREATE TABLE uploaded_media (id TEXT NOT NULL PRIMARY KEY)")),
        script(
            "v8-no-todo-shelf",
            QStringLiteral("UPDATE clip SET collection = NULL WHERE collection = 'todo';\n"
                           "UPDATE clip SET userCollection = NULL WHERE userCollection = 'todo';")),
        columns("v9-site-rules", {QStringLiteral("ruleSite TEXT")}),
        script("v10-created-index",
               QStringLiteral("CREATE INDEX IF NOT EXISTS clip_createdAt ON clip(createdAt)")),
        script("v11-rich-text", richTextTable),
        // The list orders read from indexes instead of sorting the library, and the counts
        // are kept as rows change. The shelf is indexed as the list query writes it.
        {QStringLiteral("v12-list-orders"),
         [](Connection &db) {
             db.executeScript(QStringLiteral(
                 "CREATE INDEX clip_list_order ON clip(pinned DESC, createdAt DESC);\n"
                 "CREATE INDEX clip_shelf_order ON clip(COALESCE(userCollection, collection), "
                 "pinned DESC, createdAt DESC);\n"
                 "CREATE INDEX clip_shelf_value ON clip(COALESCE(userCollection, collection), "
                 "readingValue IS NULL, readingValue DESC, createdAt DESC);\n"));
             ClipTally::create(db);
         }},
        // The daily summary's lists read their few rows from indexes of only the clips they
        // can show. The conditions are written as the summary's statements write them.
        script("v13-summary-orders",
               QStringLiteral("CREATE INDEX clip_unread_order ON clip("
                              "COALESCE(userCollection, collection), readingValue IS NULL, "
                              "readingValue DESC, createdAt DESC) "
                              "WHERE kind = 'url' AND readAt IS NULL;\n"
                              "CREATE INDEX clip_skill_order ON clip(createdAt DESC) "
                              "WHERE skillRepo IS NOT NULL;\n")),
        // The sources facet counts the clips of each application from an index instead of
        // the whole table, so that the lists never wait long behind it for the connection.
        // deletedAt is there only so that the count reads no row of the table.
        script("v14-source-facet",
               QStringLiteral("CREATE INDEX clip_source_facet ON clip(sourceApp, deletedAt) "
                              "WHERE deletedAt IS NULL AND sourceApp IS NOT NULL")),
        // What was erased, purged, deleted or edited away leaves the library file: the index
        // leaves out secrets' text and deleted clips and counts its removals for the merge
        // that drops them, and a deleted clip keeps none of its words.
        {QStringLiteral("v15-forgotten-words"),
         [](Connection &db) {
             TextIndex::create(db);
             db.executeScript(forgetDeletedContent() + forgetDeletedRows);
         }},
        // The purge waits for the secret that expires first, and finds it, and what has
        // expired, without reading the rest of the library.
        script("v16-secret-expiry",
               QStringLiteral("CREATE INDEX clip_secret_expiry ON clip(createdAt) "
                              "WHERE sensitive IS NOT NULL")),
        // Columns added from here on come before the text, by a rebuild like this one. Deleted
        // rows hold no text since the forgetting above, so none has a beginning to forget:
        // only the triggers are renewed, to blank the new columns too.
        {QStringLiteral("v17-text-last"),
         [](Connection &db) {
             moveTextLast(db);
             db.executeScript(
                 forgetDeletedContent(QStringLiteral(", textLines = NULL, textFilledLines = NULL, "
                                                     "textBeginning = NULL")));
         }},
        // A long text is indexed by its beginning only.
        {QStringLiteral("v18-indexed-beginning"), [](Connection &db) { TextIndex::renew(db); }},
        // A change the server refused for want of room waits under the time of its refusal;
        // the few waiting are found, and the last refusal read, from an index of their own.
        {QStringLiteral("v19-room-refusals"),
         [](Connection &db) {
             addColumnBeforeText(db, QStringLiteral("roomRefusedAt DATETIME"));
             db.executeScript(
                 QStringLiteral("CREATE INDEX clip_room_refusals ON clip(roomRefusedAt) "
                                "WHERE roomRefusedAt IS NOT NULL"));
         }},
    };
}
