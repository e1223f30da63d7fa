#include "server/sync/AccountMerge.h"

#include "server/sync/AccountSequence.h"
#include "server/sync/PictureLink.h"

#include <QSet>

namespace AccountMerge {

namespace {

struct Version
{
    qint64 num = 0;
    QString id;
    qint64 updatedAt = 0;
};

Version versionOf(const Row &row)
{
    return {row.integer(QStringLiteral("num")), row.text(QStringLiteral("id")),
            row.integer(QStringLiteral("updatedAt"))};
}

// The identifiers whose clip came from the anonymous account.
QSet<QString> moveClips(Connection &db, const QString &from, const QString &to)
{
    const QList<Version> moving = db.rows(
        QStringLiteral("SELECT num, id, updatedAt FROM clip WHERE account = ? ORDER BY seq"),
        {from}, versionOf);
    QSet<QString> movedIds;
    for (const Version &clip : moving) {
        const std::optional<Version> kept = db.firstRow(
            QStringLiteral("SELECT num, id, updatedAt FROM clip WHERE account = ? AND id = ?"),
            {to, clip.id}, versionOf);
        if (kept && kept->updatedAt >= clip.updatedAt) {
            db.execute(QStringLiteral("DELETE FROM clip WHERE num = ?"), {clip.num});
            continue;
        }
        if (kept)
            db.execute(QStringLiteral("DELETE FROM clip WHERE num = ?"), {kept->num});
        db.execute(QStringLiteral("UPDATE clip SET account = ?, seq = ? WHERE num = ?"),
                   {to, AccountSequence::next(db, to), clip.num});
        movedIds.insert(clip.id);
    }
    return movedIds;
}

void movePictures(Connection &db, const QString &from, const QString &to,
                  const QSet<QString> &movedClips)
{
    const QStringList ids = db.rows(QStringLiteral("SELECT id FROM picture WHERE account = ?"),
                                    {from}, [](const Row &row) { return row.text("id"); });
    for (const QString &id : ids) {
        if (movedClips.contains(id))
            db.execute(QStringLiteral("DELETE FROM picture WHERE account = ? AND id = ?"),
                       {to, id});
        db.execute(
            QStringLiteral("UPDATE OR IGNORE picture SET account = ? WHERE account = ? AND id = ?"),
            {to, from, id});
        PictureLink::apply(db, to, id);
    }
}

void moveArticles(Connection &db, const QString &from, const QString &to,
                  const QSet<QString> &movedClips)
{
    for (const QString &id : movedClips)
        db.execute(QStringLiteral("DELETE FROM article WHERE account = ? AND id = ?"), {to, id});
    db.execute(QStringLiteral("UPDATE OR IGNORE article SET account = ? WHERE account = ?"),
               {to, from});
}

} // namespace

void move(Connection &db, const QString &from, const QString &to)
{
    const QSet<QString> movedClips = moveClips(db, from, to);
    movePictures(db, from, to, movedClips);
    moveArticles(db, from, to, movedClips);
    db.execute(QStringLiteral("UPDATE OR IGNORE site_rule SET account = ? WHERE account = ?"),
               {to, from});
    db.execute(QStringLiteral("UPDATE install_request SET account = ? WHERE account = ?"),
               {to, from});
}

} // namespace AccountMerge
