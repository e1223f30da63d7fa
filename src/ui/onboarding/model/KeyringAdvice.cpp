/*
 * Maps a failure to keyring advice: only a SyncError of kind KeyringLocked or KeyringSilent gets
 * words from KeyringWords; any other failure, SyncError or not, gets none.
 */
#include "ui/onboarding/model/KeyringAdvice.h"

#include "api/SyncError.h"
#include "library/KeyringWords.h"

namespace KeyringAdvice {

std::optional<QString> forFailure(const std::exception_ptr &failure)
{
    const std::optional<SyncError> error = SyncError::of(failure);
    if (!error)
        return std::nullopt;
    if (error->kind() == SyncError::Case::KeyringLocked)
        return KeyringWords::advice(KeyringWait::Locked);
    if (error->kind() == SyncError::Case::KeyringSilent)
        return KeyringWords::advice(KeyringWait::Silent);
    return std::nullopt;
}

} // namespace KeyringAdvice
