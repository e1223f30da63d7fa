/*
 * Turns a clip's source identifier into a display name by trying a fixed order of sources. Phone
 * and import sources get a translated fixed name. Identifiers that start with "extension." show
 * the part after that prefix. Any other identifier goes through a mutex-guarded cache in front of
 * lookUp. lookUp prefers the built-in table of names, then the name from the application index,
 * then the last dot-separated label with its first letter capitalized. Each cached answer also
 * records whether the index knew the identifier, so of and isInstalledApplication share one index
 * lookup per identifier.
 */
#include "present/SourceName.h"

#include "platform/ApplicationIndex.h"
#include "present/TextHelpers.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace {

using Row = std::pair<const char16_t *, const char16_t *>;

// Names of the applications clips most often come from, shown as they stand. Most are
// Mac applications: clips copied there arrive through sync.
constexpr std::array<Row, 31> knownApplications{{
    {u"com.apple.Safari", u"Safari"},
    {u"com.google.Chrome", u"Chrome"},
    {u"com.microsoft.edgemac", u"Edge"},
    {u"company.thebrowser.Browser", u"Arc"},
    {u"org.mozilla.firefox", u"Firefox"},
    {u"com.apple.Notes", u"Notes"},
    {u"com.apple.mail", u"Mail"},
    {u"com.apple.MobileSMS", u"Messages"},
    {u"com.apple.Terminal", u"Terminal"},
    {u"com.googlecode.iterm2", u"iTerm"},
    {u"com.apple.dt.Xcode", u"Xcode"},
    {u"com.microsoft.VSCode", u"VS Code"},
    {u"com.todesktop.230313mzl4w4u92", u"Cursor"},
    {u"com.anthropic.claudefordesktop", u"Claude"},
    {u"com.openai.chat", u"ChatGPT"},
    {u"com.tinyspeck.slackmacgap", u"Slack"},
    {u"notion.id", u"Notion"},
    {u"com.figma.Desktop", u"Figma"},
    {u"com.tencent.xinWeChat", u"WeChat"},
    {u"com.apple.finder", u"Finder"},
    {u"md.obsidian", u"Obsidian"},
    {u"com.apple.TextEdit", u"TextEdit"},
    {u"com.apple.Preview", u"Preview"},
    {u"com.apple.SecurityAgent", u"Password prompt"},
    {u"com.1password.1password", u"1Password"},
    {u"com.agilebits.onepassword7", u"1Password"},
    {u"com.hnc.Discord", u"Discord"},
    {u"com.apple.Maps", u"Maps"},
    {u"com.apple.Photos", u"Photos"},
    {u"com.apple.Passwords", u"Passwords"},
    {u"com.apple.screencaptureui", u"Screenshot"},
}};

struct PhoneSource
{
    const char16_t *identifier;
    // An untranslated key marked for the "SourceName" context. It is translated on each call to
    // of(), not stored translated.
    const char *name;
};

constexpr std::array<PhoneSource, 6> phoneSources{{
    {u"ios.clipboard", QT_TRANSLATE_NOOP("SourceName", "Copied on iPhone")},
    {u"ios.paste-button", QT_TRANSLATE_NOOP("SourceName", "Pasted on iPhone")},
    {u"ios.share", QT_TRANSLATE_NOOP("SourceName", "Shared on iPhone")},
    {u"ios.shortcut", QT_TRANSLATE_NOOP("SourceName", "Shortcut")},
    {u"ios.quick-capture", QT_TRANSLATE_NOOP("SourceName", "Quick capture")},
    {u"quillmoor.skills-import", QT_TRANSLATE_NOOP("SourceName", "Imported skills")},
}};

const QHash<QString, QString> &knownNames()
{
    // Built once, on the first call. Two identifiers may map to the same name.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const auto &[identifier, name] : knownApplications)
            table.insert(QString::fromUtf16(identifier), QString::fromUtf16(name));
        return table;
    }();
    return names;
}

const QString extensionPrefix = QStringLiteral("extension.");

} // namespace

SourceName::SourceName(const ApplicationIndex *applications)
    : m_applications(applications)
{}

std::optional<QString> SourceName::of(const std::optional<QString> &identifier) const
{
    if (!identifier || identifier->isEmpty())
        return std::nullopt;
    // These fixed sources are matched before the cache and are never stored in it.
    for (const PhoneSource &source : phoneSources) {
        if (*identifier == QStringView(source.identifier))
            return QCoreApplication::translate("SourceName", source.name);
    }
    // For example, "extension.Clipper" gives "Clipper". The identifier "extension." alone gives an
    // empty name, not nothing.
    if (identifier->startsWith(extensionPrefix))
        return identifier->mid(extensionPrefix.size());
    // This is nothing when lookUp found no name.
    return answerFor(*identifier).name;
}

bool SourceName::isInstalledApplication(const QString &identifier) const
{
    return answerFor(identifier).installed;
}

SourceName::Answer SourceName::answerFor(const QString &identifier) const
{
    {
        QMutexLocker locker(&m_mutex);
        // The lock is released at the end of this block, before lookUp runs.
        const auto cached = m_answers.constFind(identifier);
        if (cached != m_answers.constEnd())
            return *cached;
    }
    // Looked up outside the lock: the index may be slow, and two threads looking up the
    // same identifier at once only do the work twice.
    const Answer answer = lookUp(identifier);
    QMutexLocker locker(&m_mutex);
    // If another thread stored an answer for this identifier in the meantime, this insert replaces
    // it with an equal answer.
    m_answers.insert(identifier, answer);
    return answer;
}

SourceName::Answer SourceName::lookUp(const QString &identifier) const
{
    const std::optional<QString> installedName =
        m_applications ? m_applications->applicationName(identifier) : std::nullopt;
    // installed records only whether the index knew the identifier, whichever name is finally
    // shown.
    Answer answer{std::nullopt, installedName.has_value()};

    // A table name wins over the installed application's own name.
    if (const auto known = knownNames().constFind(identifier); known != knownNames().constEnd())
        answer.name = *known;
    else if (installedName)
        answer.name = installedName;
    else if (identifier.contains(u'.')) {
        // For example, "org.example.myApp" gives "MyApp", and "a.." gives "A". For ".", no labels
        // are left, so capitalizedFirst(".") gives ".".
        const QStringList labels = identifier.split(u'.', Qt::SkipEmptyParts);
        answer.name = capitalizedFirst(labels.isEmpty() ? identifier : labels.last());
    }
    return answer;
}
