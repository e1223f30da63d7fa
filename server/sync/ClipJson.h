#pragma once

#include "server/core/JsonReader.h"
#include "server/sync/ServerClip.h"

#include <QJsonObject>
#include <QJsonValue>

// The JSON form of clips on the wire: what a push may carry and what a pull answers.
namespace ClipJson {

// One element of a push's "clips": the clip, or why it was refused, with the identifier
// exactly as received ("" when there was no identifier text).
struct Received
{
    QString receivedId;
    std::optional<PushedClip> clip;
    QString refusal;
};

// One element of a push's "clips" as read, nothing when it is no object.
using Element = std::optional<JsonReader::Record>;

// An element refused for a reason found before or after its fields were read.
Received refused(const Element &element, const QString &reason);

// Reads the fields a device owns. Types are checked strictly; the server's own fields
// are ignored when a device sends them.
Received readPushed(const Element &element);

// Every required key, the optional ones that have a value, dates in UTC with milliseconds.
QJsonObject write(const ServerClip &clip);

// Whether write's JSON of the clip, compact, takes at most `bytes`; found without writing the
// text out whole.
bool fitsIn(const ServerClip &clip, qsizetype bytes);

QString dateText(qint64 millisecondsSinceEpoch);

} // namespace ClipJson
