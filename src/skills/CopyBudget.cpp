/*
 * Refuses a piece that would pass its file's limit, then adds it atomically to the archive-wide
 * total.
 */
#include "skills/CopyBudget.h"

#include "skills/SkillInstallError.h"

void CopyBudget::take(qint64 fileSoFar, qint64 bytes, const QString &relative)
{
    if (fileSoFar + bytes > m_limits.maxFileBytes)
        throw ExtractLimits::fileTooLarge(relative);
    // fetch_add returns the earlier total, and the bytes stay counted even when this throws.
    if (m_total.fetch_add(bytes) + bytes > m_limits.maxBytes)
        throw ExtractLimits::tooLarge();
}
