#pragma once

#include "clips/Clip.h"

#include <QString>

#include <optional>

// The Markdown entry of one clip in the library export. Entries sit under the document's
// level-1 to level-3 headings, so headings inside a clip's text are moved to levels 4 to 6.
namespace ClipMarkdown {

// Longest first line, in user-perceived characters, before it is cut short with "…".
constexpr int firstLineLength = 80;

// The entry, ending with a line break: headline, meta line, summary, key points, body and
// note, each present one followed by an empty line but the last. createdAt is the clip's
// creation date as the document writes dates.
QString entry(const Clip &clip, const QString &createdAt);

// The text after "### ": a link as [label](address), a fenced kind's title or its kind's
// word, else the title or the first line. Square brackets are escaped, and line breaks
// become spaces.
QString headline(const Clip &clip);

// Nothing for a link, and for a clip whose whole text is its headline's one line. A fenced
// kind's fence is longer than any run of backquotes in its text, and three at least.
std::optional<QString> body(const Clip &clip);

// The text before its first line break, trimmed of white space and number signs, cut to
// firstLineLength characters.
QString firstLine(const QString &text);

} // namespace ClipMarkdown
