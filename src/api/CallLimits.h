#pragma once

#include <QtGlobal>

#include <chrono>

// How long a call may take in all from the moment it is sent, and how large an answer it
// takes. Apart from these, a call fails after 30 s (60 s for pictures) without any data.
struct CallLimits
{
    std::chrono::milliseconds jsonDeadline{120'000};
    std::chrono::milliseconds pictureDeadline{300'000};
    qsizetype jsonCap = 64 * 1024 * 1024;
    qsizetype pictureCap = 16 * 1024 * 1024;
};
