#pragma once

#include <QStringView>

// The host of an address as it is written, letter case kept (QUrl lower-cases it): what
// comes after the scheme's "//", less the user information before it and the port or
// path after it; an address literal without its brackets. Empty when the address has no
// "//" after its scheme. The address is expected to have been parsed as valid already.
QStringView writtenHost(QStringView address);
