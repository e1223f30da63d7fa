/*
 * Builds and inspects small file trees for the skills tests. Files, folders and symbolic links are
 * made with the modes asked for, and a tree is described as a sorted list of entry strings. The
 * listing walks with lstat, so links are reported with their targets and never followed;
 * anyFileHolds likewise skips links. Tar archives are packed by running the system tar inside a
 * folder. The remaining helpers name the temporary and trash folders where unpacking and removal
 * leave things, and build AgentTool values for fixtures.
 */
#include "SkillTrees.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace SkillTrees {

namespace {

// Paths go to the POSIX calls in the file system's encoding, the same one QFile uses, so names
// with non-ASCII characters reach the same files.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Recurses depth first, appending each entry's path relative to the starting folder; prefix
// carries the folders walked so far, e.g. "a/" while listing folder/a, so its file b comes out as
// "a/b".
void listInto(const QString &folder, const QString &prefix, QStringList &entries)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = folder + u'/' + name;
        // lstat rather than stat, so a link to a folder is listed as a link and its target's
        // contents are not walked.
        struct stat status
        {};
        ::lstat(encoded(path).constData(), &status);
        const QString relative = prefix + name;
        if (S_ISDIR(status.st_mode)) {
            entries.append(relative + u'/');
            listInto(path, relative + u'/', entries);
        } else if (S_ISLNK(status.st_mode)) {
            // readlink does not end the target with a zero byte, so only the returned length is
            // taken; a failure's -1 becomes an empty target.
            char target[4096];
            const ssize_t length = ::readlink(encoded(path).constData(), target, sizeof target);
            entries.append(relative + QStringLiteral(" -> ") +
                           QFile::decodeName(QByteArray(target, std::max<ssize_t>(length, 0))));
        } else if (S_ISREG(status.st_mode)) {
            entries.append(relative);
        } else {
            // Sockets, pipes and devices end with "?" so a listing tells them apart from regular
            // files.
            entries.append(relative + u'?');
        }
    }
}

} // namespace

// The mode is set after closing: open leaves permissions shaped by the umask, and chmod makes them
// exactly mode, e.g. 0755 for a script even under umask 077. A failed open returns from this
// function only, without the chmod, while the calling test goes on as failed.
void write(const QString &path, const QByteArray &content, mode_t mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
    file.close();
    ::chmod(encoded(path).constData(), mode);
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void makeFolder(const QString &path, mode_t mode)
{
    // As installation makes folders: ".." pieces are taken physically.
    std::filesystem::create_directories(encoded(path).toStdString());
    ::chmod(encoded(path).constData(), mode);
}

// The link's folder is made first; the target is stored as given, relative or absolute, and need
// not exist.
void link(const QString &target, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::symlink(encoded(target).constData(), encoded(path).constData()), 0)
        << path.toStdString();
}

// The executable scripts/run.sh gives the skill a nested folder and a mode other than the default
// to check after installing.
void makeSkill(const QString &folder, const QString &description)
{
    write(folder + QStringLiteral("/SKILL.md"),
          "---\nname: skill\ndescription: " + description.toUtf8() + "\n---\nBody\n");
    write(folder + QStringLiteral("/scripts/run.sh"), "#!/bin/sh\n", 0755);
}

// Sorting makes the result independent of directory order, so two trees can be compared as lists.
QStringList listing(const QString &folder)
{
    QStringList entries;
    listInto(folder, QString(), entries);
    entries.sort();
    return entries;
}

bool anyFileHolds(const QString &folder, const QByteArray &bytes)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        if (read(files.next()).contains(bytes))
            return true;
    }
    return false;
}

// Each archive gets a fresh UUID name, so calls never overwrite each other; the arguments are
// paths relative to folder, since tar runs there. A non-zero exit fails the test, but the path is
// returned either way.
QString tarball(const QString &folder, const QStringList &arguments)
{
    const QString archive = QDir::tempPath() + QStringLiteral("/archive-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces) +
                            QStringLiteral(".tgz");
    QProcess tar;
    tar.setWorkingDirectory(folder);
    tar.start(QStringLiteral("/usr/bin/tar"),
              QStringList{QStringLiteral("-czf"), archive} + arguments);
    tar.waitForFinished(60'000);
    EXPECT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().toStdString();
    return archive;
}

// Only names matching clip-skill-* are returned; comparing them before and after an unpack shows
// whether a work folder was left behind.
QStringList workFolders()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("clip-skill-*")},
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// GenericDataLocation follows HOME when XDG_DATA_HOME is unset, as TestHome leaves it.
QString trashFiles()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files");
}

// The tool's name is its id.
AgentTool tool(const QString &id, const QString &skillsDir, const QStringList &detect)
{
    return AgentTool{.id = id, .name = id, .skillsDir = skillsDir, .detect = detect};
}

} // namespace SkillTrees
