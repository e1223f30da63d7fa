#pragma once

#include <QString>

class QSettings;

// The identifier of this installation, sent with every request as "X-Clip-Device".
namespace DeviceID {

inline const QString defaultsKey = QStringLiteral("clip.deviceID");

// The UUID stored under the key, used exactly as stored (either letter case); when it is
// missing or not a UUID, a new lower-case one is made and stored in its place.
QString resolve(QSettings &settings);

// resolve() on the user defaults, once per process; later calls give the same text.
QString current();

} // namespace DeviceID
