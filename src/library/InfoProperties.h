#pragma once

#include <QJsonObject>
#include <QString>

// The application's property list: a JSON document compiled in, whose keys a file
// "Info.json" beside the executable overrides, so that packagers and tests can set them.
namespace InfoProperties {

inline const QString fileName = QStringLiteral("Info.json");

QJsonObject compiledIn();
// The compiled-in keys with those of folder/Info.json laid over them; a missing file
// changes nothing, an unreadable one is logged and changes nothing.
QJsonObject read(const QString &folder);

} // namespace InfoProperties
