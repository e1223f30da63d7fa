#include "skills/ExtractLimits.h"

#include "skills/SkillInstallError.h"

SkillInstallError ExtractLimits::tooLarge()
{
    return SkillInstallError::extractFailed(QStringLiteral("archive too large"));
}

QString ExtractLimits::shown(const QString &text)
{
    if (text.size() <= shownCharacters)
        return text;
    qsizetype head = shownCharacters / 2;
    qsizetype tail = shownCharacters - head - 1;
    // Neither cut parts a surrogate pair.
    if (text[head - 1].isHighSurrogate())
        --head;
    if (text[text.size() - tail].isLowSurrogate())
        --tail;
    return text.first(head) + QChar(0x2026) + text.last(tail);
}

SkillInstallError ExtractLimits::fileTooLarge(const QString &path)
{
    return SkillInstallError::extractFailed(shown(path) + QStringLiteral(": file too large"));
}

SkillInstallError ExtractLimits::tooDeep() const
{
    return SkillInstallError::extractFailed(
        QStringLiteral("folders nested deeper than %1").arg(maxDepth));
}
