/*
 * Finds the home folder by trying $HOME, then the user database entry for getuid(), then
 * QDir::homePath(), stopping at the first usable answer.
 */
#include "skills/HomeLocator.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace HomeLocator {

namespace {

QString userDatabaseHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no suggestion, so a 16384-byte buffer is used then.
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    struct passwd entry
    {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr)
        return QString();
    return QFile::decodeName(found->pw_dir);
}

} // namespace

QString realHome()
{
    const QString variable = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(variable) && QFileInfo(variable).isDir())
        return variable;
    const QString entry = userDatabaseHome();
    if (!entry.isEmpty())
        return entry;
    return QDir::homePath();
}

} // namespace HomeLocator
