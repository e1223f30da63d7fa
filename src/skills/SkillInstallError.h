#pragma once

#include <QString>

#include <exception>
#include <string>

// The skills engine's own failures. Each carries one text; message() is the sentence the
// screens show. A name or path carried is shown as ExtractLimits::shown makes it: at most
// its 200 characters, control characters escaped; a reason names its member that way.
class SkillInstallError : public std::exception
{
public:
    enum class Case { InvalidName, MissingSkillFolder, ExtractFailed, UnsafeContent };

    static SkillInstallError invalidName(const QString &name);
    static SkillInstallError missingSkillFolder(const QString &path);
    static SkillInstallError extractFailed(const QString &reason);
    static SkillInstallError unsafeContent(const QString &path);

    Case kind() const { return m_case; }
    const QString &text() const { return m_text; }
    QString message() const;

    const char *what() const noexcept override { return m_what.c_str(); }

    friend bool operator==(const SkillInstallError &a, const SkillInstallError &b)
    {
        return a.m_case == b.m_case && a.m_text == b.m_text;
    }

private:
    SkillInstallError(Case kind, const QString &text);

    Case m_case;
    QString m_text;
    std::string m_what;
};
