#pragma once

#include <QString>

#include <exception>

// The textual description of a failure, for the last error and the sync log.
namespace SyncErrorText {

QString describe(const std::exception_ptr &error);

} // namespace SyncErrorText
