#pragma once

#include "store/Database.h"

#include <memory>
#include <optional>

// The pictures of an account's clips, as JPEG bytes keyed by clip identifier. A picture
// may arrive before its clip; whichever comes second links them.
class PictureStore
{
public:
    explicit PictureStore(std::shared_ptr<Database> database);

    // Stores (or replaces) the picture; true when its clip changed to name it.
    bool put(const QString &account, const QString &clipId, const QByteArray &jpeg);
    std::optional<QByteArray> get(const QString &account, const QString &clipId) const;

    // Whether bytes look like a JPEG file: the start-of-image marker and a frame marker.
    static bool isJpeg(const QByteArray &bytes);

private:
    std::shared_ptr<Database> m_database;
};
