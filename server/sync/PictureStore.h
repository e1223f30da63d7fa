#pragma once

#include "server/sync/StorageGuard.h"
#include "store/Database.h"

#include <memory>
#include <optional>

// The pictures of an account's clips, as JPEG bytes keyed by clip identifier. A picture
// may arrive before its clip; whichever comes second links them. A picture that would grow
// what its account stores past its room is not kept.
class PictureStore
{
public:
    PictureStore(std::shared_ptr<Database> database, const StorageGuard &storage);

    // Whether a picture of this many bytes may be sent now, asked before it arrives.
    StorageGuard::Verdict admit(const QString &account, const QString &clipId, qint64 bytes) const;
    // Stores (or replaces) the picture when it fits.
    StorageGuard::Verdict put(const QString &account, const QString &clipId,
                              const QByteArray &jpeg);
    std::optional<QByteArray> get(const QString &account, const QString &clipId) const;

    // Whether bytes look like a JPEG file: the start-of-image marker and a frame marker.
    static bool isJpeg(const QByteArray &bytes);

private:
    static qint64 growth(Connection &db, const QString &account, const QString &clipId,
                         qint64 bytes);

    std::shared_ptr<Database> m_database;
    const StorageGuard &m_storage;
};
