#pragma once

#include "x11/HelperProcess.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// xclip on the clipboard selection: one format per copy.
namespace Xclip {

// Owns the clipboard with the data under one format until the process ends.
std::unique_ptr<HelperProcess> copy(const QString &format, const QByteArray &data);
// The data of one target, or none when the clipboard does not offer it.
std::optional<QByteArray> read(const QString &target);

} // namespace Xclip
