/*
 * Splits a clip's text into lines in a single pass, storing only each line's start and length, and
 * answers how long a listing may get before it folds and what the fold control says.
 */
#include "ui/inspector/CodeLines.h"

#include <QCoreApplication>

// The compact layout never folds, however many lines it has. The full layout folds only past its
// limit, so 19 lines fold there and 18 do not.
bool CodeLines::foldable(qsizetype lineCount, bool compact)
{
    return !compact && lineCount > limit(compact);
}

QString CodeLines::foldLabel(bool showingAll, qsizetype lineCount)
{
    if (showingAll)
        return QCoreApplication::translate("CodeLines", "Show less");
    return QCoreApplication::translate("CodeLines", "Show all %1 lines").arg(lineCount);
}

CodeLines::CodeLines(QString text)
    : m_text(std::move(text))
{
    // Records one line and keeps the earliest of the longest lines. On the first call the new
    // length is compared with itself, so index 0 stands.
    const auto add = [this](qsizetype start, qsizetype end) {
        m_starts.append(start);
        m_lengths.append(end - start);
        if (end - start > m_lengths[m_longest])
            m_longest = m_lengths.size() - 1;
    };
    qsizetype start = 0;
    for (qsizetype feed = m_text.indexOf(u'\n'); feed >= 0; feed = m_text.indexOf(u'\n', start)) {
        // The carriage return is dropped only when it lies inside the line, so "a\r\nb" gives "a"
        // and "b". An empty text still gives one empty line.
        const bool carriage = feed > start && m_text.at(feed - 1) == u'\r';
        add(start, carriage ? feed - 1 : feed);
        start = feed + 1;
    }
    add(start, m_text.size());
}

QStringView CodeLines::line(qsizetype index) const
{
    return QStringView(m_text).mid(m_starts[index], m_lengths[index]);
}
