/*
 * Splits a typed topic draft into new topics: trims each comma-separated piece and drops empties
 * and repeats.
 */
#include "ui/inspector/TagDraft.h"

#include <QRegularExpression>

namespace TagDraft {

namespace {

bool isSpace(QChar c)
{
    // Separator_Space excludes line breaks, so they survive trimming.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text[start]))
        ++start;
    while (end > start && isSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QStringList added(const QString &draft, const QStringList &topics)
{
    static const QRegularExpression commas(QStringLiteral("[,\uFF0C]"));
    QStringList collected;
    // "rust, go ，rust" with topics ["go"]: pieces trim to "rust", "go", "rust", leaving ["rust"].
    for (const QString &piece : draft.split(commas, Qt::SkipEmptyParts)) {
        const QString topic = trimmed(piece);
        if (!topic.isEmpty() && !topics.contains(topic) && !collected.contains(topic))
            collected.append(topic);
    }
    return collected;
}

} // namespace TagDraft
