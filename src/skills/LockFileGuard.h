#pragma once

#include <QString>

#include <chrono>

// Exclusive use of the shared lock file between skill installers, held by an flock on
// "<lock file>.flock" for the guard's lifetime. Guards never nest: a second guard of the
// same file waits for the first even in the same process, and gives up after its patience.
class LockFileGuard
{
public:
    static constexpr std::chrono::milliseconds defaultPatience = std::chrono::seconds(10);

    // Throws the file system's error when the guard file cannot be opened, or when the lock
    // is still held by someone else after `patience`.
    explicit LockFileGuard(const QString &lockFile,
                           std::chrono::milliseconds patience = defaultPatience);
    LockFileGuard(const LockFileGuard &) = delete;
    LockFileGuard &operator=(const LockFileGuard &) = delete;
    ~LockFileGuard();

private:
    int m_descriptor = -1;
};
