/*
 * Builds the engine's errors and the sentence each one shows. Names and paths are shortened on the
 * way in, while reasons are kept exactly as given.
 */
#include "skills/SkillInstallError.h"

#include "skills/ExtractLimits.h"

// The members are declared as case, text and then the what-string, so message() runs here with
// both of the first two already set. what() then points into a string that lives as long as the
// error does.
SkillInstallError::SkillInstallError(Case kind, const QString &text)
    : m_case(kind)
    , m_text(text)
    , m_what(message().toStdString())
{}

// A name or path comes from the archive or the server: it is shown as the limits shorten it.
SkillInstallError SkillInstallError::invalidName(const QString &name)
{
    return SkillInstallError(Case::InvalidName, ExtractLimits::shown(name));
}

SkillInstallError SkillInstallError::missingSkillFolder(const QString &path)
{
    return SkillInstallError(Case::MissingSkillFolder, ExtractLimits::shown(path));
}

SkillInstallError SkillInstallError::extractFailed(const QString &reason)
{
    // A reason is kept as passed; whoever built it shortens any archive name it contains.
    return SkillInstallError(Case::ExtractFailed, reason);
}

SkillInstallError SkillInstallError::unsafeContent(const QString &path)
{
    return SkillInstallError(Case::UnsafeContent, ExtractLimits::shown(path));
}

QString SkillInstallError::message() const
{
    switch (m_case) {
    case Case::InvalidName:
        return QStringLiteral("“") + m_text + QStringLiteral("” is not a valid skill name.");
    case Case::MissingSkillFolder:
        return QStringLiteral("The repository has no SKILL.md at “") + m_text +
               QStringLiteral("”.");
    case Case::ExtractFailed:
        return QStringLiteral("The download could not be unpacked (") + m_text +
               QStringLiteral(").");
    case Case::UnsafeContent:
        return QStringLiteral("Not installed: “") + m_text +
               QStringLiteral("” is a link or special file. Skills may only contain plain "
                              "files, so nothing outside the skill can be reached.");
    }
    // Reached only for a value outside the four cases.
    return QString();
}
