#include "server/sync/AccountMerge.h"

#include "server/sync/AccountSequence.h"
#include "server/sync/PictureLink.h"
#include "server/sync/WriteSlices.h"

namespace AccountMerge {

namespace {

// The identifiers of the slice's clips, for statements on the tables keyed by them.
const QString idsOfSlice =
    QStringLiteral("(SELECT id FROM clip WHERE num IN (SELECT value FROM json_each(?)))");

// A moving clip replaces the signed-in account's copy, which goes with its picture and
// article; the moving clip's own come along.
void replaceCopies(Connection &db, const QString &from, const QString &to, const QString &moving)
{
    for (const char *table : {"clip", "picture", "article"}) {
        db.execute(QStringLiteral("DELETE FROM %1 WHERE account = ? AND id IN ")
                           .arg(QLatin1String(table)) +
                       idsOfSlice,
                   {to, moving});
    }
    for (const char *table : {"picture", "article"}) {
        db.execute(QStringLiteral("UPDATE %1 SET account = ? WHERE account = ? AND id IN ")
                           .arg(QLatin1String(table)) +
                       idsOfSlice,
                   {to, from, moving});
    }
}

void linkPictures(Connection &db, const QString &to, const QString &moving)
{
    const QStringList ids =
        db.rows(QStringLiteral("SELECT id FROM picture WHERE account = ? AND id IN ") + idsOfSlice,
                {to, moving}, [](const Row &row) { return row.text("id"); });
    for (const QString &id : ids)
        PictureLink::apply(db, to, id);
}

} // namespace

bool moveClips(Connection &db, const QString &from, const QString &to, int limit)
{
    // A moved clip's words stay in the index as they are: only the count of rows bounds a
    // slice.
    const QList<qint64> slice = WriteSlices::next(
        db,
        QStringLiteral("SELECT num, 0 AS units FROM clip WHERE account = ? ORDER BY seq LIMIT ?"),
        {from, limit}, limit);
    if (slice.isEmpty())
        return false;
    // A clip the signed-in account holds with an update as late or later stays; the
    // anonymous copy goes.
    db.execute(QStringLiteral("DELETE FROM clip WHERE num IN (SELECT mine.num FROM "
                              "json_each(?) AS slice JOIN clip AS mine ON mine.num = slice.value "
                              "JOIN clip AS kept ON kept.account = ? AND kept.id = mine.id "
                              "WHERE kept.updatedAt >= mine.updatedAt)"),
               {WriteSlices::json(slice), to});
    const QList<qint64> winners =
        db.rows(QStringLiteral("SELECT clip.num AS num FROM json_each(?) AS slice JOIN clip ON "
                               "clip.num = slice.value ORDER BY slice.key"),
                {WriteSlices::json(slice)}, [](const Row &row) { return row.integer("num"); });
    if (winners.isEmpty())
        return true;
    const QString moving = WriteSlices::json(winners);
    replaceCopies(db, from, to, moving);
    // The signed-in account searches the words indexed under the anonymous one from now on.
    db.execute(QStringLiteral("INSERT OR IGNORE INTO index_alias (account, alias) VALUES (?, ?)"),
               {to, from});
    db.execute(
        QStringLiteral("UPDATE clip SET account = ?, indexedAs = IFNULL(indexedAs, account), "
                       "seq = ? + slice.key FROM json_each(?) AS slice "
                       "WHERE clip.num = slice.value"),
        {to, AccountSequence::take(db, to, winners.size()), moving});
    linkPictures(db, to, moving);
    return true;
}

void finish(Connection &db, const QString &from, const QString &to, int limit)
{
    while (moveClips(db, from, to, limit)) {
    }
    // Pictures and articles of clips that stayed behind move when the signed-in account
    // holds none of their own.
    const QStringList pictures = db.rows(QStringLiteral("SELECT id FROM picture WHERE account = ?"),
                                         {from}, [](const Row &row) { return row.text("id"); });
    db.execute(QStringLiteral("UPDATE OR IGNORE picture SET account = ? WHERE account = ?"),
               {to, from});
    for (const QString &id : pictures)
        PictureLink::apply(db, to, id);
    db.execute(QStringLiteral("UPDATE OR IGNORE article SET account = ? WHERE account = ?"),
               {to, from});
    db.execute(QStringLiteral("UPDATE OR IGNORE site_rule SET account = ? WHERE account = ?"),
               {to, from});
    db.execute(QStringLiteral("UPDATE install_request SET account = ? WHERE account = ?"),
               {to, from});
}

} // namespace AccountMerge
