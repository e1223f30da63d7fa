#pragma once

#include <QtGlobal>

#include <chrono>

// How long a call may take in all from the moment it is sent, how long it may go without
// any data, and how large an answer it takes: JSON calls and pictures each have their own.
struct CallLimits
{
    std::chrono::milliseconds jsonDeadline{120'000};
    std::chrono::milliseconds silence{30'000};
    std::chrono::milliseconds pictureDeadline{300'000};
    std::chrono::milliseconds pictureSilence{60'000};
    qsizetype jsonCap = 64 * 1024 * 1024;
    qsizetype pictureCap = 16 * 1024 * 1024;
};
