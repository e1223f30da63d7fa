#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share. Qt's messages are dropped, since readers that log each odd
// input would spend the run writing to the terminal.
namespace FuzzSupport {

// Aborts with the text when the condition fails, so that the fuzzer keeps the input.
void require(bool condition, const char *what);

QByteArray bytesOf(const uint8_t *data, size_t size);

// A folder of the process's own in the temporary folder, removed when it exits. scripts/fuzz.sh
// points the temporary folder at memory, where the readers' flushes to disk cost nothing.
const QString &scratch();

void writeFile(const QString &path, const QByteArray &bytes);

} // namespace FuzzSupport
