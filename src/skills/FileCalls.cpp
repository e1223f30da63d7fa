/*
 * Wraps lstat, opendir/readdir, realpath and mkdir -p around QString paths encoded by
 * QFile::encodeName, and turns a failing call into a std::filesystem::filesystem_error carrying
 * the call's name, the encoded path and errno in the generic category.
 */
#include "skills/FileCalls.h"

#include <QDir>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <system_error>

namespace FileCalls {

std::filesystem::filesystem_error error(const QString &operation, const QString &path, int code)
{
    return std::filesystem::filesystem_error(operation.toStdString(),
                                             std::filesystem::path(encoded(path).toStdString()),
                                             std::error_code(code, std::generic_category()));
}

void fail(const QString &operation, const QString &path, int code)
{
    throw error(operation, path, code);
}

std::optional<struct stat> entry(const QString &path)
{
    struct stat status
    {};
    if (::lstat(encoded(path).constData(), &status) == 0)
        return status;
    // A missing entry is an answer, not an error; any other errno, such as EACCES, is thrown.
    if (errno == ENOENT)
        return std::nullopt;
    fail(QStringLiteral("lstat"), path);
}

QByteArrayList names(const QString &folder)
{
    // The closedir deleter closes the listing even when fail throws below.
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(encoded(folder).constData()),
                                                       ::closedir);
    if (!listing)
        fail(QStringLiteral("list folder"), folder);
    QByteArrayList found;
    // readdir returns null both at the end and on an error, so errno is cleared first and checked
    // after the loop to tell the two apart.
    errno = 0;
    while (const dirent *item = ::readdir(listing.get())) {
        const QByteArray name(item->d_name);
        if (name != "." && name != "..")
            found.append(name);
    }
    if (errno != 0)
        fail(QStringLiteral("list folder"), folder);
    return found;
}

std::optional<QString> realPath(const QString &path)
{
    char resolved[PATH_MAX];
    if (::realpath(encoded(path).constData(), resolved) == nullptr)
        return std::nullopt;
    return QFile::decodeName(resolved);
}

void makeFolders(const QString &path)
{
    std::error_code code;
    std::filesystem::create_directories(std::filesystem::path(encoded(path).toStdString()), code);
    // An already existing folder sets no error code, so only a real failure is thrown.
    if (code)
        fail(QStringLiteral("create folder"), path, code.value());
}

} // namespace FileCalls
