/*
 * Finds double-dash flags with one pattern that is built on first use and then shared. of() reads
 * each match's name and value groups in order, and withoutParameters() deletes every match and
 * trims what is left.
 */
#include "present/PromptParams.h"

#include "base/BoundedPattern.h"
#include "base/TextTrim.h"

namespace PromptParams {

const BoundedPattern &flag()
{
    static const BoundedPattern pattern(QStringLiteral("prompt.flag"),
                                        u"(?:^|\\s)--([a-zA-Z]+)(?:\\s+([^\\s-][^\\s]*))?");
    return pattern;
}

QList<std::pair<QString, QString>> of(const QString &text)
{
    QList<std::pair<QString, QString>> params;
    for (const BoundedPattern::Match &match : flag().matches(text))
        params.append(
            {match.groups[0].value_or(QString()).toLower(), match.groups[1].value_or(QString())});
    return params;
}

QString withoutParameters(const QString &text)
{
    return trimWhitespaceAndNewlines(flag().replaceAll(text, QString()));
}

} // namespace PromptParams
