/*
 * Finds the route for a method and a path by trying each entry of a fixed table in order and
 * matching the path's segments against the entry's pattern. The first entry that matches wins, and
 * its decoded arguments are handed back.
 */
#include "server/core/Routes.h"

#include <QLatin1StringView>
#include <QUrl>

#include <array>

namespace Routes {

namespace {

// Routes are tried in this order, so a path that two patterns could match goes to the earlier one.
constexpr std::array table{
    signInAnonymous, sendCode,       verifyCode,   signInSocial,    providers,     handoffStart,
    handoffPage,     handoffFinish,  account,      deleteAccount,   push,          pull,
    rules,           deleteRule,     undoRule,     search,          article,       installs,
    requestInstall,  resolveInstall, skillUpdates, skillRepository, uploadPicture, downloadPicture,
    diagnostics,     socket};

bool matches(QLatin1StringView pattern, const QList<QStringView> &segments, QStringList *arguments)
{
    qsizetype index = 0;
    // Both sides split on '/' with a leading empty part, so "/api/skills/o/r" matches
    // "/api/skills/<arg>/<arg>" and yields the arguments "o" and "r".
    for (const QLatin1StringView part : pattern.tokenize(u'/')) {
        if (index == segments.size())
            return false;
        const QStringView segment = segments[index++];
        const bool argument = part == QLatin1StringView("<arg>");
        // An encoded slash would make one argument of two segments.
        if (argument ? segment.isEmpty() || segment.contains(u"%2f", Qt::CaseInsensitive)
                     : segment != part)
            return false;
        if (argument && arguments)
            arguments->append(QUrl::fromPercentEncoding(segment.toUtf8()));
    }
    // Extra segments, such as those left by a trailing slash, make the match fail.
    return index == segments.size();
}

} // namespace

const Route *find(Method method, QStringView path, QStringList *arguments)
{
    const QList<QStringView> segments = path.split(u'/');
    for (const Route &route : table) {
        // Cleared for each route, so arguments from a route that matched only in part never reach
        // the caller.
        QStringList found;
        if (route.method == method && matches(QLatin1StringView(route.path), segments, &found)) {
            if (arguments)
                *arguments = std::move(found);
            return &route;
        }
    }
    return nullptr;
}

} // namespace Routes
