/*
 * Turns a StorageGuard verdict into a refusal. OverQuota gives 413 and UnderReserve gives 503.
 * answerOf returns the refusal as a reply for callers that return answers. check throws it for
 * callers that unwind through Failure. Both give nothing for Fits.
 */
#include "server/endpoints/StorageRefusal.h"

#include "server/core/HttpReply.h"

using HttpReply::Failure;
using HttpReply::Status;

namespace StorageRefusal {

namespace {

std::optional<Failure> failureOf(StorageGuard::Verdict verdict)
{
    // There is no default case, so each Verdict value is handled explicitly.
    switch (verdict) {
    case StorageGuard::Verdict::Fits:
        break;
    case StorageGuard::Verdict::OverQuota:
        return Failure(Status::PayloadTooLarge, QStringLiteral("over quota"));
    case StorageGuard::Verdict::UnderReserve:
        return Failure(Status::ServiceUnavailable, QStringLiteral("storage full; try again later"));
    }
    // Reached for Fits, which breaks out of the switch, and so gives no refusal.
    return std::nullopt;
}

} // namespace

std::optional<HttpAnswer> answerOf(StorageGuard::Verdict verdict)
{
    const std::optional<Failure> failure = failureOf(verdict);
    return failure ? std::optional(failure->reply()) : std::nullopt;
}

void check(StorageGuard::Verdict verdict)
{
    if (const std::optional<Failure> failure = failureOf(verdict))
        throw *failure;
}

} // namespace StorageRefusal
