/*
 * Rethrows the stored exception to pick its text: a SyncError's description, else what() read as
 * UTF-8, else a fixed fallback.
 */
#include "sync/SyncErrorText.h"

#include "api/SyncError.h"

namespace SyncErrorText {

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncError &syncError) {
        return syncError.description();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace SyncErrorText
