/*
 * Checks reading and discovery of desktop entry files. parse reads only the main group of one file
 * into an identifier, name, icon and startup class. scan walks folders in order, with an earlier
 * folder's file hiding a later file of the same identifier. applicationDirs builds the folder list
 * from the environment. Files are written into temporary folders made for each test.
 */
#include "platform/DesktopEntries.h"

#include "common/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are created first, so paths with subfolders such as kde4/okular.desktop can
    // be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(DesktopEntries, ParsesTheMainGroupOfAnApplicationFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("org.keepassxc.KeePassXC.desktop"));
    // The contents cover a comment line, a localized name that must not replace Name, spaces
    // around the equals sign, escape sequences, and a second group whose Name and Icon must be
    // ignored.
    writeFile(path, "# comment\n"
                    "[Desktop Entry]\n"
                    "Name=KeePassXC\n"
                    "Name[de]=KeePassXC DE\n"
                    "Icon = keepassxc\n"
                    "Type=Application\n"
                    "StartupWMClass=keepassxc\n"
                    "Comment=A\\slong\\tline\n"
                    "[Desktop Action Lock]\n"
                    "Name=Lock all\n"
                    "Icon=lock\n");
    // The identifier comes from the caller, not from the file name.
    EXPECT_EQ(DesktopEntries::parse(path, QStringLiteral("org.keepassxc.KeePassXC")),
              (DesktopEntry{"org.keepassxc.KeePassXC", "KeePassXC", "keepassxc", "keepassxc"}));
}

TEST(DesktopEntries, SkipsHiddenEntriesLinksAndUnreadableFiles)
{
    QTemporaryDir dir;
    // Each of these gives nothing: a hidden entry, a Type=Link entry and a file without the main
    // group.
    const QList<std::pair<const char *, QByteArray>> cases{
        {"hidden", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n"},
        {"link", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n"},
        {"no main group", "[Other]\nType=Application\nName=Odd\n"},
    };
    for (const auto &[name, content] : cases) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name) + ".desktop");
        writeFile(path, content);
        EXPECT_EQ(DesktopEntries::parse(path, QStringLiteral("x")), std::nullopt);
    }
    // A file that does not exist also gives nothing rather than an error.
    EXPECT_EQ(DesktopEntries::parse(dir.filePath(QStringLiteral("missing.desktop")), "x"),
              std::nullopt);
}

TEST(DesktopEntries, EarlierFoldersHideLaterOnesAndSubfoldersJoinTheId)
{
    QTemporaryDir user;
    QTemporaryDir system;
    const QByteArray app = "[Desktop Entry]\nType=Application\nName=";
    writeFile(user.filePath(QStringLiteral("editor.desktop")), app + "Mine\n");
    writeFile(user.filePath(QStringLiteral("removed.desktop")),
              "[Desktop Entry]\nType=Application\nHidden=true\n");
    writeFile(system.filePath(QStringLiteral("editor.desktop")), app + "Stock\n");
    writeFile(system.filePath(QStringLiteral("removed.desktop")), app + "Removed\n");
    writeFile(system.filePath(QStringLiteral("kde4/okular.desktop")), app + "Okular\n");
    writeFile(system.filePath(QStringLiteral("readme.txt")), "not an entry");

    // The user folder comes first, so its editor hides the system one. Its hidden removed entry
    // removes the system one entirely, the text file is skipped, and kde4/okular becomes the
    // identifier kde4-okular.
    const QList<DesktopEntry> entries = DesktopEntries::scan({user.path(), system.path()});
    QStringList names;
    for (const DesktopEntry &entry : entries)
        names.append(entry.id + u'=' + entry.name);
    EXPECT_EQ(names, (QStringList{"editor=Mine", "kde4-okular=Okular"}));
}

TEST(DesktopEntries, SearchesXdgFoldersThenFlatpakAndSnapExports)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/ann"));
    // With only HOME set the defaults apply: the data home under ~/.local/share, then
    // /usr/local/share and /usr/share, then the user and system export folders, then the snapd
    // folder.
    EXPECT_EQ(DesktopEntries::applicationDirs(environment),
              (QStringList{"/home/ann/.local/share/applications", "/usr/local/share/applications",
                           "/usr/share/applications",
                           "/home/ann/.local/share/flatpak/exports/share/applications",
                           "/var/lib/flatpak/exports/share/applications",
                           "/var/lib/snapd/desktop/applications"}));

    // Set variables replace the defaults. The trailing slash on /usr/share is dropped, and the
    // system export folder, already among the data folders, is not added again.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/data/ann"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                       QStringLiteral("/var/lib/flatpak/exports/share:/usr/share/"));
    EXPECT_EQ(
        DesktopEntries::applicationDirs(environment),
        (QStringList{"/data/ann/applications", "/var/lib/flatpak/exports/share/applications",
                     "/usr/share/applications", "/data/ann/flatpak/exports/share/applications",
                     "/var/lib/snapd/desktop/applications"}));
}

} // namespace
