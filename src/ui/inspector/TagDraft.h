#pragma once

#include <QString>
#include <QStringList>

// What typing into the topics' add field commits.
namespace TagDraft {

// Trims spaces, tabs and the other space separators, never line breaks.
QString trimmed(const QString &text);
// The new topics in the draft: pieces between commas (plain or fullwidth), trimmed, not
// empty, not already among the topics or earlier in the draft; in order.
QStringList added(const QString &draft, const QStringList &topics);

} // namespace TagDraft
