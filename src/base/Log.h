#pragma once

#include <QLoggingCategory>

#include <exception>
#include <optional>
#include <type_traits>

// The application's log channels, named "com.marrowfield.clip." + area.
namespace Log {
Q_DECLARE_LOGGING_CATEGORY(store)
Q_DECLARE_LOGGING_CATEGORY(ui)
Q_DECLARE_LOGGING_CATEGORY(sync)
Q_DECLARE_LOGGING_CATEGORY(selftest)
Q_DECLARE_LOGGING_CATEGORY(classify)
Q_DECLARE_LOGGING_CATEGORY(skills)
} // namespace Log

// Runs one step that may throw, and gives back its result. A failure costs one error
// line on the store channel, "<label> failed: <error>", and an empty result; it never
// reaches the caller. A step without a result gives true when it succeeded.
template<typename Step> auto logged(const char *label, Step &&step)
{
    using Result = std::invoke_result_t<Step>;
    using Outcome = std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>>;
    try {
        if constexpr (std::is_void_v<Result>) {
            step();
            return true;
        } else {
            return Outcome(step());
        }
    } catch (const std::exception &error) {
        qCCritical(Log::store, "%s failed: %s", label, error.what());
        return Outcome();
    }
}
