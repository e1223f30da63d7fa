#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

// Thin forms of the POSIX calls the engine makes, and the error it throws for them.
namespace FileCalls {

inline QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The file system's error for one call on one path, as the engine passes it on.
std::filesystem::filesystem_error error(const QString &operation, const QString &path,
                                        int code = errno);
[[noreturn]] void fail(const QString &operation, const QString &path, int code = errno);

// lstat(2): the entry itself, never what a link points to; absent when nothing is there.
// Any other failure is thrown.
std::optional<struct stat> entry(const QString &path);

// stat(2): whether anything is there, following links.
inline bool exists(const QString &path)
{
    struct stat status
    {};
    return ::stat(encoded(path).constData(), &status) == 0;
}

// The names of the folder's entries, "." and ".." left out, as the file system holds them:
// not every name is text.
QByteArrayList names(const QString &folder);

// realpath(3); absent when the path does not resolve.
std::optional<QString> realPath(const QString &path);

// mkdir -p, following links already in the path.
void makeFolders(const QString &path);

} // namespace FileCalls
