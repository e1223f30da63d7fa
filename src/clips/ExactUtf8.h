#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QString>

// UTF-8 read back exactly as it was written. Qt's decoder (QString::fromUtf8) and its JSON
// reader take a U+FEFF at the start of a text for a byte-order mark and drop it, but a stored
// or sent text that begins with one must come back with it.
namespace ExactUtf8 {

QString decode(QByteArrayView bytes);

// QJsonDocument::fromJson, keeping a U+FEFF at the start of any string.
QJsonDocument parseJson(const QByteArray &json, QJsonParseError *error = nullptr);

} // namespace ExactUtf8
