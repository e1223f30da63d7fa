#pragma once

#include <QtGlobal>

#include <chrono>

// How much one archive may unpack to. An archive over the first two is refused before tar
// runs; tar itself runs under the last two.
struct ExtractLimits
{
    qint64 maxBytes = qint64(1) << 30; // the inflated tar stream
    qint64 maxMembers = 20'000;
    qint64 maxFileBytes = qint64(256) << 20; // any one file tar writes
    std::chrono::milliseconds tarTime = std::chrono::seconds(120);
};
