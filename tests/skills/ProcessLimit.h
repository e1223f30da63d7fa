#pragma once

#include <csignal>
#include <sys/resource.h>

struct ProcessLimit
{
    int resource; // RLIMIT_NOFILE, RLIMIT_FSIZE, ...
    rlim_t soft;
};

// Lowers one soft limit of this process until it goes out of scope. Under a lowered file
// size limit a write past it fails with EFBIG instead of ending the process.
class ScopedProcessLimit
{
public:
    explicit ScopedProcessLimit(const ProcessLimit &limit);
    ScopedProcessLimit(const ScopedProcessLimit &) = delete;
    ScopedProcessLimit &operator=(const ScopedProcessLimit &) = delete;
    ~ScopedProcessLimit();

private:
    int m_resource;
    struct rlimit m_before
    {};
    struct sigaction m_sizeSignal
    {};
};
