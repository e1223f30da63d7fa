/*
 * Links a stored clip to the server's copy of its picture. apply checks in one query that the clip
 * exists, that its picture row exists and that imageUrl differs from location's text. Only then
 * does it rewrite imageUrl under a new account change number.
 */
#include "server/sync/PictureLink.h"

#include "server/sync/AccountSequence.h"

namespace PictureLink {

bool apply(Connection &db, const QString &account, const QString &clipId)
{
    const bool needed =
        db.firstRow(QStringLiteral("SELECT 1 FROM clip WHERE account = ? AND id = ? AND "
                                   "(imageUrl IS NULL OR imageUrl != ?) AND EXISTS "
                                   "(SELECT 1 FROM picture WHERE account = ? AND id = ?)"),
                    {account, clipId, location(clipId), account, clipId},
                    [](const Row &) { return true; })
            .has_value();
    // When nothing would change, seq stays as it was, so devices are not sent an unchanged clip
    // again.
    if (!needed)
        return false;
    db.execute(QStringLiteral("UPDATE clip SET imageUrl = ?, seq = ? WHERE account = ? AND id = ?"),
               {location(clipId), AccountSequence::next(db, account), account, clipId});
    return true;
}

QString location(const QString &clipId)
{
    return QStringLiteral("media:") + clipId;
}

} // namespace PictureLink
