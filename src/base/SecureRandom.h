#pragma once

#include <QByteArray>
#include <QUuid>

// Random bytes from the kernel. There is no weaker fallback: when the kernel cannot
// give them, the call throws std::system_error.
namespace SecureRandom {

QByteArray bytes(qsizetype count);

// A random (version 4) UUID.
QUuid uuid();

} // namespace SecureRandom
