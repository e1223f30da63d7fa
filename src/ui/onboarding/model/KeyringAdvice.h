#pragma once

#include <QString>

#include <exception>
#include <optional>

// What the sign-in form says when a sign-in failed because the session token is in a keyring
// that cannot give it now: the address and the connection are not at fault then.
namespace KeyringAdvice {

// The message for a locked or silent keyring; none for any other failure.
std::optional<QString> forFailure(const std::exception_ptr &failure);

} // namespace KeyringAdvice
