/*
 * Keeps pictures as JPEG bytes in the picture table and asks the storage guard before each one is
 * kept. admit answers inside a read and put inside a write, and both use the same growth sum. So
 * an answer given before the bytes arrive can differ from the one put reaches. After storing the
 * bytes, put links the clip in the same transaction when the clip is already stored.
 */
#include "server/sync/PictureStore.h"

#include "server/sync/PictureLink.h"

namespace {

// A picture row's cost beside its bytes, as the database's triggers count it.
constexpr qint64 pictureRowBytes = 64;

} // namespace

PictureStore::PictureStore(std::shared_ptr<Database> database, const StorageGuard &storage)
    : m_database(std::move(database))
    , m_storage(storage)
{}

StorageGuard::Verdict PictureStore::admit(const QString &account, const QString &clipId,
                                          qint64 bytes) const
{
    return m_database->read([&](Connection &db) {
        return m_storage.admit(db, account, growth(db, account, clipId, bytes));
    });
}

StorageGuard::Verdict PictureStore::put(const QString &account, const QString &clipId,
                                        const QByteArray &jpeg)
{
    return m_database->write([&](Connection &db) {
        const StorageGuard::Verdict verdict =
            m_storage.admit(db, account, growth(db, account, clipId, jpeg.size()));
        // A refused picture writes nothing, so any picture already stored stays as it was.
        if (verdict != StorageGuard::Verdict::Fits)
            return verdict;
        // An update, not a replacement, so that the stored bytes are counted down as well.
        db.execute(QStringLiteral("INSERT INTO picture (account, id, bytes) VALUES (?, ?, ?) "
                                  "ON CONFLICT (account, id) DO UPDATE SET bytes = excluded.bytes"),
                   {account, clipId, jpeg});
        // The link commits with the picture, and its result is not needed here.
        PictureLink::apply(db, account, clipId);
        return verdict;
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

// Growth is the new row's cost minus the old row's. Replacing a 1000-byte picture with a 1500-byte
// one gives 64 + 1500 - (64 + 1000) = 500. A first picture of 1500 bytes, with no stored row,
// gives 1564.
qint64 PictureStore::growth(Connection &db, const QString &account, const QString &clipId,
                            qint64 bytes)
{
    const qint64 stored =
        db.firstRow(QStringLiteral("SELECT length(bytes) AS size FROM picture "
                                   "WHERE account = ? AND id = ?"),
                    {account, clipId},
                    [](const Row &row) { return pictureRowBytes + row.integer("size"); })
            .value_or(0);
    return pictureRowBytes + bytes - stored;
}
