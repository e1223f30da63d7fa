#pragma once

#include "server/core/HttpMessage.h"
#include "server/sync/StorageGuard.h"

#include <optional>

// How what cannot be stored is answered: under the disk's reserve 503, so that the data is
// sent again later; past the account's or its neighbourhood's room 413 "over quota".
namespace StorageRefusal {

std::optional<HttpAnswer> answerOf(StorageGuard::Verdict verdict);
// Throws the refusal of a verdict other than Fits.
void check(StorageGuard::Verdict verdict);

} // namespace StorageRefusal
