#include "server/sync/PictureStore.h"

#include "server/sync/PictureLink.h"

PictureStore::PictureStore(std::shared_ptr<Database> database)
    : m_database(std::move(database))
{}

bool PictureStore::put(const QString &account, const QString &clipId, const QByteArray &jpeg)
{
    return m_database->write([&](Connection &db) {
        db.execute(QStringLiteral("INSERT OR REPLACE INTO picture (account, id, bytes) "
                                  "VALUES (?, ?, ?)"),
                   {account, clipId, jpeg});
        return PictureLink::apply(db, account, clipId);
    });
}

std::optional<QByteArray> PictureStore::get(const QString &account, const QString &clipId) const
{
    return m_database->read([&](Connection &db) {
        return db.firstRow(QStringLiteral("SELECT bytes FROM picture WHERE account = ? AND id = ?"),
                           {account, clipId}, [](const Row &row) { return row.bytes("bytes"); });
    });
}

bool PictureStore::isJpeg(const QByteArray &bytes)
{
    // FF D8 opens every JPEG, and a marker segment (FF xx) follows at once.
    return bytes.size() >= 4 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 &&
           quint8(bytes[2]) == 0xFF;
}
