#include "skills/FileCalls.h"

#include <QDir>

#include <climits>
#include <cstdlib>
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
    if (errno == ENOENT)
        return std::nullopt;
    fail(QStringLiteral("lstat"), path);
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
    if (code)
        fail(QStringLiteral("create folder"), path, code.value());
}

} // namespace FileCalls
