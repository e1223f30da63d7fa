#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <variant>

// Why a picture could not be had.
enum class PictureError {
    NotAPicture, // unreadable, or no format recognised it
    Oversized,   // its header claims more pixels than a remote picture may have
};

using DecodedPicture = std::variant<QImage, PictureError>;

// Decodes pictures for the screens, scaled while decoding so that a large picture never
// costs its full size in memory for longer than the reader needs. Called on the thread pool.
namespace PictureDecoding {

constexpr int longestSide = 1280;
constexpr int remoteSideLimit = 16384;
constexpr qint64 remotePixelLimit = 50'000'000;
// Decoded size up to which a picture may be decoded whole before it is scaled.
constexpr qint64 wholeBytes = 64 * 1024 * 1024;

// The size a picture of this size is decoded at: at most longestSide on its longer side.
QSize boundedSize(const QSize &size);

// A local file, whatever its size.
DecodedPicture decodeFile(const QString &path);
// A body from a server; refused before decoding when its header is too large or missing.
DecodedPicture decodeRemote(const QByteArray &body);

} // namespace PictureDecoding
