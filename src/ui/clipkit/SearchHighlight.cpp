/*
 * Finds case-insensitive matches of a word by repeated indexOf, each search resuming after the
 * previous match.
 */
#include "ui/clipkit/SearchHighlight.h"

namespace SearchHighlight {

QList<TextRange> mark(QStringView text, QStringView word)
{
    QList<TextRange> found;
    if (word.isEmpty())
        return found;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found.append({at, word.size()});
        // Resuming at the match's end prevents overlaps: "aa" in "aaa" matches at 0, and the next
        // search from 2 finds nothing.
        from = at + word.size();
    }
    return found;
}

} // namespace SearchHighlight
