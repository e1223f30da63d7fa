/*
 * Finds the installed applications' desktop files and reads the few keys used here.
 * applicationDirs builds the folder list from the XDG variables, with their usual defaults, plus
 * the Flatpak and Snap export folders. scan walks those folders in order, derives each file's id
 * from its relative path and passes the first file for each id to parse. parse reads the [Desktop
 * Entry] group and keeps only applications that are not hidden.
 */
#include "platform/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace {

// Resolves the escapes \s, \n, \t and \r. Any other escaped character stands for itself, so a
// doubled backslash gives one backslash, and a backslash at the very end is kept. For example,
// "My\sApp" becomes "My App".
QString unescaped(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar c = value.at(index);
        if (c != u'\\' || index + 1 == value.size()) {
            result.append(c);
            continue;
        }
        const QChar next = value.at(++index);
        switch (next.unicode()) {
        case 's':
            result.append(u' ');
            break;
        case 'n':
            result.append(u'\n');
            break;
        case 't':
            result.append(u'\t');
            break;
        case 'r':
            result.append(u'\r');
            break;
        default:
            result.append(next);
        }
    }
    return result;
}

// The id of a file found under an applications folder: its relative path with the
// folder separators turned into dashes.
QString desktopFileId(const QDir &dir, const QString &path)
{
    QString relative = dir.relativeFilePath(path);
    // scan's name filter means every path ends in ".desktop", and its 8 characters are cut here.
    // For example, /usr/share/applications/kde/org.example.App.desktop under
    // /usr/share/applications gives "kde-org.example.App".
    relative.chop(qsizetype(sizeof(".desktop") - 1));
    return relative.replace(u'/', u'-');
}

} // namespace

namespace DesktopEntries {

QStringList applicationDirs(const QProcessEnvironment &environment)
{
    const QString home = environment.value(QStringLiteral("HOME"));
    QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    // Falls back to the XDG default when the variable is unset or empty; the same holds for
    // XDG_DATA_DIRS below.
    if (dataHome.isEmpty())
        dataHome = home + QStringLiteral("/.local/share");
    QString dataDirs = environment.value(QStringLiteral("XDG_DATA_DIRS"));
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");

    QStringList roots{dataHome};
    // SkipEmptyParts drops the empty entries left by "::" or by a colon at the end.
    roots += dataDirs.split(u':', Qt::SkipEmptyParts);
    roots += {dataHome + QStringLiteral("/flatpak/exports/share"),
              QStringLiteral("/var/lib/flatpak/exports/share")};

    QStringList dirs;
    for (const QString &root : roots) {
        // cleanPath makes "/usr/share/" and "/usr/share" the same path, so the contains check
        // drops the duplicate.
        const QString dir = QDir::cleanPath(root + QStringLiteral("/applications"));
        if (!dirs.contains(dir))
            dirs.append(dir);
    }
    const QString snapDir = QStringLiteral("/var/lib/snapd/desktop/applications");
    if (!dirs.contains(snapDir))
        dirs.append(snapDir);
    return dirs;
}

QList<DesktopEntry> scan(const QStringList &dirs)
{
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString &dirPath : dirs) {
        const QDir dir(dirPath);
        QStringList paths;
        QDirIterator files(dirPath, {QStringLiteral("*.desktop")}, QDir::Files,
                           QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (files.hasNext())
            paths.append(files.next());
        // Sorting makes the choice among files with the same id in one folder independent of
        // directory order.
        paths.sort();
        for (const QString &path : paths) {
            const QString id = desktopFileId(dir, path);
            if (seen.contains(id))
                continue;
            // The id is marked seen before parsing, so a file that parse rejects still hides the
            // same id in later folders.
            seen.insert(id);
            if (std::optional<DesktopEntry> entry = parse(path, id))
                entries.append(*entry);
        }
    }
    return entries;
}

std::optional<DesktopEntry> parse(const QString &path, const QString &id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;

    DesktopEntry entry{.id = id};
    QString type;
    bool inMainGroup = false;
    bool hidden = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other group header ends the main group, so keys in action groups are ignored.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0)
            continue;
        // Keys are compared exactly, so localized keys such as Name[de] never match. When a key is
        // repeated, its last value wins.
        const QString key = line.left(equals).trimmed();
        const QString value = unescaped(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Icon"))
            entry.iconName = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    // Type is checked only after the whole file is read, because keys may come in any order.
    if (type != QLatin1String("Application") || hidden)
        return std::nullopt;
    return entry;
}

} // namespace DesktopEntries
