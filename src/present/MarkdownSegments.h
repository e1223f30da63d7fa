#pragma once

#include "present/MarkdownBlocks.h"
#include "present/MarkdownInline.h"

// An article block cut to a size that one step of setting can take, with its inline text
// already parsed, so that all parsing can run off the main thread.
struct MarkdownSegment
{
    // A code segment holds its own lines; a list segment its own items.
    MarkdownBlock block;
    // One for a heading, paragraph or quote; one per item of a list.
    QList<InlineText> inlines;
    // Continues the segment before it without a gap.
    bool joined = false;
    // The number of an ordered list segment's first item.
    int firstNumber = 1;
    // The number of items of the whole list a list segment belongs to, so that every segment
    // sets its markers in a column of the same width.
    qsizetype listLength = 0;

    friend bool operator==(const MarkdownSegment &, const MarkdownSegment &) = default;
};
Q_DECLARE_TYPEINFO(MarkdownSegment, Q_RELOCATABLE_TYPE);

namespace MarkdownSegments {

// No segment holds more than this many characters, unless a single list item does.
inline constexpr qsizetype limit = 16384;

// The blocks cut into segments: text at the last space before the limit (or at the limit
// when there is none), code at line breaks, lists between items.
QList<MarkdownSegment> of(const QList<MarkdownBlock> &blocks);

// The segments of a text's blocks, as of(MarkdownBlocks::parse(markdown, dropTitle)), without
// holding all the blocks at once.
QList<MarkdownSegment> parse(QStringView markdown, const std::optional<QString> &dropTitle = {});

// The text cut at the last space before each limit.
QStringList cutAtSpaces(QStringView text, qsizetype limit);

} // namespace MarkdownSegments
