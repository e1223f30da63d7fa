/*
 * Keeps the login item as a desktop file in the autostart folder below the user's configuration
 * folder. setEnabled either writes the whole file or deletes it, and isEnabled parses whatever
 * file is there. entryKeys reads only the "[Desktop Entry]" group, so keys in other groups never
 * count. execValue quotes and escapes the program path for the Exec key. Every read, write and
 * removal goes through path(), which is built from the configuration folder fixed at construction,
 * so all of them reach the same file.
 */
#include "platform/XdgLoginItem.h"

#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QSaveFile>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The keys of the desktop entry group; none when the file is not a desktop entry.
std::optional<QHash<QString, QString>> entryKeys(const QString &path)
{
    // A file that cannot be opened reads as no entry, which isEnabled treats as disabled.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inEntry = false;
    bool sawEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Each group header switches membership: a later group ends the entry group. A second
            // "[Desktop Entry]" adds to the same hash, and its keys replace earlier ones of the
            // same name.
            inEntry = line == "[Desktop Entry]"_L1;
            sawEntry = sawEntry || inEntry;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line that is not blank, a comment or a header, and has no key before an "=", makes the
        // whole file unreadable as an entry, even outside the entry group; "=x" fails too.
        if (equals <= 0)
            return std::nullopt;
        if (inEntry)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    // A file with key lines but no "[Desktop Entry]" header is refused.
    if (!sawEntry)
        return std::nullopt;
    return keys;
}

// An empty argument is quoted so that the Exec key still holds one argument; any reserved
// character quotes the whole argument.
bool needsQuotes(const QString &argument)
{
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`"_s;
    return argument.isEmpty() || std::any_of(argument.begin(), argument.end(),
                                             [](QChar c) { return reserved.contains(c); });
}

} // namespace

XdgLoginItem::XdgLoginItem(QString configHome, QString program)
    : m_configHome(std::move(configHome))
    , m_program(std::move(program))
{}

XdgLoginItem XdgLoginItem::forThisUser(const QProcessEnvironment &environment)
{
    QString configHome = environment.value(u"XDG_CONFIG_HOME"_s);
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require, and
    // ~/.config is used instead.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + u"/.config"_s;
    return XdgLoginItem(configHome, QCoreApplication::applicationFilePath());
}

QString XdgLoginItem::path() const
{
    return m_configHome + u"/autostart/quillmoor.desktop"_s;
}

bool XdgLoginItem::isEnabled() const
{
    const std::optional<QHash<QString, QString>> keys = entryKeys(path());
    // A missing key reads as an empty string, which is neither "true" nor "false", so an entry
    // without these keys counts as enabled; only these exact lower-case values switch it off.
    return keys && keys->value(u"Hidden"_s) != "true"_L1 &&
           keys->value(u"X-GNOME-Autostart-enabled"_s) != "false"_L1;
}

void XdgLoginItem::setEnabled(bool enabled)
{
    if (enabled)
        write();
    else
        remove();
}

QString XdgLoginItem::execValue(const QString &program)
{
    QString argument = program;
    if (needsQuotes(argument)) {
        QString quoted;
        for (const QChar c : std::as_const(argument)) {
            // Inside double quotes, only these four characters take a backslash.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        argument = u'"' + quoted + u'"';
    }
    // A literal percent sign is doubled so that it is not read as a field code.
    argument.replace(u'%', "%%"_L1);
    // The value is a string of the desktop entry, whose own escape is the backslash.
    argument.replace(u'\\', "\\\\"_L1);
    // Example: "/a b\c" has a space, so it is quoted as "/a b\\c"; the string escape then doubles
    // each backslash, giving "/a b\\\\c".
    return argument;
}

void XdgLoginItem::write() const
{
    const QString folder = m_configHome + u"/autostart"_s;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        qCWarning(platformLog, "the autostart folder %s could not be made", qPrintable(folder));
        return;
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier entry as it
    // was.
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(platformLog, "the login item could not be written: %s",
                  qPrintable(file.errorString()));
        return;
    }
    // No Hidden key is written and the GNOME key is true, so isEnabled reads the new file back as
    // enabled.
    const QString entry = u"[Desktop Entry]\n"
                          u"Type=Application\n"
                          u"Name=Quillmoor\n"
                          u"Comment=Keeps what you copy\n"
                          u"Icon=quillmoor\n"
                          u"Exec="_s +
                          execValue(m_program) +
                          u"\n"
                          u"Terminal=false\n"
                          u"X-GNOME-Autostart-enabled=true\n"_s;
    // A failed write is not checked here; commit then fails and reports it.
    file.write(entry.toUtf8());
    if (!file.commit())
        qCWarning(platformLog, "the login item could not be written: %s",
                  qPrintable(file.errorString()));
}

void XdgLoginItem::remove() const
{
    QFile file(path());
    // A missing file already is the disabled state, so only a failed removal of an existing file
    // is logged.
    if (file.exists() && !file.remove())
        qCWarning(platformLog, "the login item could not be removed: %s",
                  qPrintable(file.errorString()));
}
