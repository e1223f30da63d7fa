#pragma once

#include <QMap>
#include <QString>

// The "key: value" block at the top of a SKILL.md, between a first line beginning with
// "---" and the next "---" line. Folded and literal blocks (">", "|" and their "-"/"+"
// forms) become their lines joined by single spaces.
namespace FrontMatter {

QMap<QString, QString> parse(const QString &text);

// Reads at most the first 256 KiB of a regular file (links followed), without blocking on
// a pipe or device; anything unreadable has no front matter.
QMap<QString, QString> read(const QString &file);

constexpr qsizetype maxReadBytes = 256 * 1024;

} // namespace FrontMatter
