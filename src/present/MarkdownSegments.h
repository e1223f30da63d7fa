#pragma once

#include "present/MarkdownSegmentList.h"

namespace MarkdownSegments {

// No segment holds more than this many characters, unless a single list item does.
inline constexpr qsizetype limit = 16384;

// The blocks cut into segments: text at the last space before the limit (or at the limit
// when there is none), code at line breaks, lists between items.
MarkdownSegmentList of(const QList<MarkdownBlock> &blocks);

// The segments of a text's blocks, as of(MarkdownBlocks::parse(markdown, dropTitle)), without
// holding all the blocks at once.
MarkdownSegmentList parse(QStringView markdown, const std::optional<QString> &dropTitle = {});

// The text cut at the last space before each limit.
QStringList cutAtSpaces(QStringView text, qsizetype limit);

} // namespace MarkdownSegments
