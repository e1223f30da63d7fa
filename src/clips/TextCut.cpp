#include "clips/TextCut.h"

#include <algorithm>
#include <cstring>

namespace {

const char16_t *nextLineFeed(const char16_t *from, const char16_t *end)
{
    return std::find(from, end, u'\n');
}

// memchr reads many bytes at a time: a text of megabytes is counted on every list read.
const char *nextLineFeed(const char *from, const char *end)
{
    const void *found = std::memchr(from, '\n', std::size_t(end - from));
    return found ? static_cast<const char *>(found) : end;
}

template<typename Unit> TextCut count(const Unit *begin, const Unit *end)
{
    TextCut cut;
    for (const Unit *piece = begin;;) {
        const Unit *lineFeed = nextLineFeed(piece, end);
        if (lineFeed == end) {
            cut.filledLines += piece != end ? 1 : 0;
            return cut;
        }
        // A carriage return before the line feed belongs to the line break.
        const Unit *lineEnd =
            lineFeed != piece && lineFeed[-1] == Unit('\r') ? lineFeed - 1 : lineFeed;
        cut.filledLines += lineEnd != piece ? 1 : 0;
        ++cut.lines;
        piece = lineFeed + 1;
    }
}

} // namespace

TextCut TextCut::of(QStringView text)
{
    return count(text.utf16(), text.utf16() + text.size());
}

TextCut TextCut::ofUtf8(QByteArrayView text)
{
    // A line feed byte is a line feed in UTF-8: no longer sequence holds one.
    return count(text.data(), text.data() + text.size());
}

QString TextCut::beginning(const QString &text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    qsizetype end = units;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}
