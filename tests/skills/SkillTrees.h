#pragma once

#include "skills/AgentTable.h"
#include "skills/SkillInstaller.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/types.h>

// Small trees on disk for the skills tests.
namespace SkillTrees {

// Writes the file, making its folders.
void write(const QString &path, const QByteArray &content = "x", mode_t mode = 0644);
QByteArray read(const QString &path);
void makeFolder(const QString &path, mode_t mode = 0755);
void link(const QString &target, const QString &path);
// A SKILL.md whose front matter has the description, and one more file.
void makeSkill(const QString &folder, const QString &description = QStringLiteral("A skill"));

// Every entry below the folder, never through a link, sorted: "a/" for a folder, "a -> t"
// for a link, "a" for a regular file, "a?" for anything else.
QStringList listing(const QString &folder);
// Whether any regular file below the folder (links not followed) holds the bytes.
bool anyFileHolds(const QString &folder, const QByteArray &bytes);

// Runs "/usr/bin/tar -czf <new archive> <arguments>" in the folder; the archive's path.
QString tarball(const QString &folder, const QStringList &arguments);
// The work folders of unpacking left in the temporary folder.
QStringList workFolders();
// The home's trash, as the file manager sees it.
QString trashFiles();

AgentTool tool(const QString &id, const QString &skillsDir, const QStringList &detect = {});

} // namespace SkillTrees

// A home with three tools: two with folders of their own, one that reads the canonical
// folder; and a repository folder to install from.
class SkillsFixture : public testing::Test
{
protected:
    QString homePath(const QString &relative) const { return home.path() + u'/' + relative; }
    QString repoPath(const QString &relative) const { return repo.path() + u'/' + relative; }
    SkillSource source(const QString &path, const QString &name = QStringLiteral("pdf")) const
    {
        return SkillSource{.owner = QStringLiteral("acme"),
                           .repo = QStringLiteral("tools"),
                           .ref = QStringLiteral("main"),
                           .path = path,
                           .name = name,
                           .treeSha = QStringLiteral("abc123")};
    }

    QTemporaryDir home;
    QTemporaryDir repo;
    AgentTable table{
        .tools = {SkillTrees::tool(QStringLiteral("one"), QStringLiteral(".one/skills"),
                                   {QStringLiteral(".one")}),
                  SkillTrees::tool(QStringLiteral("two"), QStringLiteral(".two/skills"),
                                   {QStringLiteral(".two")}),
                  SkillTrees::tool(QStringLiteral("shared"), QStringLiteral(".agents/skills"),
                                   {QStringLiteral(".shared")})}};
    SkillInstaller installer{home.path(), table};
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC);
};
