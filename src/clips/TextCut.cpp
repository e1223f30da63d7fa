/*
 * Measures a whole text's lines and cuts its beginning on a UTF-16 boundary, so that a clip
 * carrying only part of a long text still knows its full line counts.
 */
#include "clips/TextCut.h"

#include <algorithm>

TextCut TextCut::of(QStringView text)
{
    TextCut cut;
    const char16_t *const end = text.utf16() + text.size();
    // For "a\r\n\nb" the pieces are "a", "" and "b", so lines ends at 3 and filledLines at 2; a
    // trailing line feed adds a line but no filled one.
    for (const char16_t *piece = text.utf16();;) {
        const char16_t *lineFeed = std::find(piece, end, u'\n');
        if (lineFeed == end) {
            cut.filledLines += piece != end ? 1 : 0;
            return cut;
        }
        // A carriage return before the line feed belongs to the line break.
        const char16_t *lineEnd =
            lineFeed != piece && lineFeed[-1] == u'\r' ? lineFeed - 1 : lineFeed;
        cut.filledLines += lineEnd != piece ? 1 : 0;
        ++cut.lines;
        piece = lineFeed + 1;
    }
}

QString TextCut::beginning(const QString &text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    qsizetype end = units;
    // A cut right after a high surrogate drops it rather than splitting the pair.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}
