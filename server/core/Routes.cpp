#include "server/core/Routes.h"

#include <QLatin1StringView>

#include <array>

namespace Routes {

namespace {

constexpr std::array table{
    signInAnonymous, sendCode,       verifyCode,   signInSocial,    providers,     handoffStart,
    handoffPage,     handoffFinish,  account,      deleteAccount,   push,          pull,
    rules,           deleteRule,     undoRule,     search,          article,       installs,
    requestInstall,  resolveInstall, skillUpdates, skillRepository, uploadPicture, downloadPicture,
    diagnostics,     socket};

bool matches(QLatin1StringView pattern, const QList<QStringView> &segments)
{
    qsizetype index = 0;
    for (const QLatin1StringView part : pattern.tokenize(u'/')) {
        if (index == segments.size())
            return false;
        const QStringView segment = segments[index++];
        if (part == QLatin1StringView("<arg>") ? segment.isEmpty() : segment != part)
            return false;
    }
    return index == segments.size();
}

} // namespace

const Route *find(Method method, QStringView path)
{
    const QList<QStringView> segments = path.split(u'/');
    for (const Route &route : table) {
        if (route.method == method && matches(QLatin1StringView(route.path), segments))
            return &route;
    }
    return nullptr;
}

} // namespace Routes
