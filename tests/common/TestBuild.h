#pragma once

#include <QtGlobal>

#include <algorithm>

// What tests adapt to in the build they run in.
namespace TestBuild {

// The sanitizers keep freed memory in quarantine, so resident-memory figures say nothing
// about the code under test there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif

// A wait for real work, stretched by QUILLMOOR_TEST_TIME_SCALE (`make sanitize` sets it: that
// build runs several times slower). Only a limit is stretched, never a figure a test checks.
inline int scaledMs(int ms)
{
    return ms * std::max(1, qEnvironmentVariableIntValue("QUILLMOOR_TEST_TIME_SCALE"));
}

} // namespace TestBuild
