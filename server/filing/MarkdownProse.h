#pragma once

#include <QString>
#include <QStringList>

// The prose of a Markdown text as plain text, for the filer's key points and summary. The
// server links no Markdown reader, so this reads only what those need: block starts by line
// and inline marks by pattern, never nested.
namespace MarkdownProse {

// Each paragraph with its lines joined, each list item and quote paragraph a block of its
// own; headings, rules and fenced code left out; emphasis, code, image and link marks taken
// out with their words kept.
QStringList blocks(const QString &text);

// One line without its emphasis, code, image and link marks.
QString plainInline(const QString &line);

} // namespace MarkdownProse
