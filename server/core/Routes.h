#pragma once

#include "server/core/HttpMessage.h"

#include <QStringList>
#include <QStringView>

// Every route of the API in one table: its method and path, the largest body it takes (0
// for a route without a body), whether it needs a bearer token and whether its answer may be
// large. The request guard reads
// it before a body is received; the endpoints register their routes and check their bodies
// with the same entries.
namespace Routes {

using Method = HttpMethod;

struct Route
{
    Method method;
    const char *path; // "<arg>" stands for one non-empty path segment
    qsizetype bodyCap;
    bool bearer;
    // Whether the answer may be large (a page of clips, a picture, an article): such a
    // request waits for its address's large turn.
    bool largeAnswer = false;
};

constexpr qsizetype KiB = 1024;
constexpr qsizetype MiB = 1024 * KiB;

constexpr Route signInAnonymous{Method::Post, "/api/auth/sign-in/anonymous", 64 * KiB, false};
constexpr Route sendCode{Method::Post, "/api/auth/email-otp/send-verification-otp", 64 * KiB, true};
constexpr Route verifyCode{Method::Post, "/api/auth/sign-in/email-otp", 64 * KiB, true};
constexpr Route signInSocial{Method::Post, "/api/auth/sign-in/social", 64 * KiB, true};
constexpr Route providers{Method::Get, "/api/sign-in/providers", 0, false};
constexpr Route handoffStart{Method::Post, "/api/auth-handoff/start", 64 * KiB, true};
constexpr Route handoffPage{Method::Get, "/auth-handoff/<arg>", 0, false};
constexpr Route handoffFinish{Method::Post, "/api/auth-handoff/finish", 64 * KiB, false};
constexpr Route account{Method::Get, "/api/account", 0, true};
constexpr Route deleteAccount{Method::Post, "/api/account/delete", 64 * KiB, true};
constexpr Route push{Method::Post, "/api/sync/push", 64 * MiB, true};
constexpr Route pull{Method::Get, "/api/sync/pull", 0, true, true};
constexpr Route rules{Method::Get, "/api/rules", 0, true};
constexpr Route deleteRule{Method::Post, "/api/rules/delete", 64 * KiB, true};
constexpr Route undoRule{Method::Post, "/api/rules/undo", 64 * KiB, true};
constexpr Route search{Method::Get, "/api/search", 0, true, true};
constexpr Route article{Method::Get, "/api/library/article", 0, true, true};
constexpr Route installs{Method::Get, "/api/installs", 0, true};
constexpr Route requestInstall{Method::Post, "/api/installs", 64 * KiB, true};
constexpr Route resolveInstall{Method::Post, "/api/installs/<arg>/resolve", 64 * KiB, true};
constexpr Route skillUpdates{Method::Post, "/api/skills/updates", 1 * MiB, true};
constexpr Route skillRepository{Method::Get, "/api/skills/<arg>/<arg>", 0, false};
constexpr Route uploadPicture{Method::Put, "/api/media/<arg>", 8 * MiB, true};
constexpr Route downloadPicture{Method::Get, "/api/media/<arg>", 0, true, true};
constexpr Route diagnostics{Method::Post, "/api/diagnostics", 1 * MiB, true};
constexpr Route socket{Method::Get, "/ws", 0, true};

// The route of a method and a path whose segments are still percent-encoded, or nullptr
// when there is none; arguments, when given, receives the "<arg>" segments decoded.
const Route *find(Method method, QStringView path, QStringList *arguments = nullptr);

} // namespace Routes
