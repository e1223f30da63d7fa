#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Prepares a picture for upload: a JPEG of bounded size, upright.
namespace MediaPrep {

constexpr int maxPixel = 2048;            // on the longer side
constexpr qsizetype maxBytes = 2'800'000; // largest JPEG that is uploaded

// Nothing when the file cannot be read as a picture, cannot be encoded, or stays above
// maxBytes at every quality.
std::optional<QByteArray> jpeg(const QString &filePath);

} // namespace MediaPrep
