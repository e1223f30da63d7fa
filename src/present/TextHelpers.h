#pragma once

#include <QString>
#include <QStringList>

// Small text operations that the display strings and the clip actions share.

// The lines of a text. A line break is a line feed, or a carriage
// return with the line feed after it, so a CR LF pair breaks a line once.
QStringList splitLines(const QString &text, Qt::SplitBehavior behavior);

// Removes spaces and tabs (and nothing else) from both ends.
QString trimSpacesAndTabs(const QString &text);

// The text with its first user-perceived character upper-cased.
QString capitalizedFirst(const QString &text);
