#include "ui/onboarding/model/KeyringAdvice.h"

#include "api/SyncError.h"

#include <QCoreApplication>

namespace KeyringAdvice {

std::optional<QString> forFailure(const std::exception_ptr &failure)
{
    const std::optional<SyncError> error = SyncError::of(failure);
    if (!error)
        return std::nullopt;
    if (error->kind() == SyncError::Case::KeyringLocked)
        return QCoreApplication::translate("SignInForm",
                                           "Your keyring is locked. Unlock it, then try again.");
    if (error->kind() == SyncError::Case::KeyringSilent)
        return QCoreApplication::translate("SignInForm",
                                           "Your keyring isn't answering. Try again in a moment.");
    return std::nullopt;
}

} // namespace KeyringAdvice
