#include "skills/ExtractLimits.h"

#include "skills/SkillInstallError.h"

SkillInstallError ExtractLimits::tooLarge()
{
    return SkillInstallError::extractFailed(QStringLiteral("archive too large"));
}

SkillInstallError ExtractLimits::fileTooLarge(const QString &path)
{
    return SkillInstallError::extractFailed(path + QStringLiteral(": file too large"));
}

SkillInstallError ExtractLimits::tooDeep() const
{
    return SkillInstallError::extractFailed(
        QStringLiteral("folders nested deeper than %1").arg(maxDepth));
}
