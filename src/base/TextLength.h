#pragma once

#include <QString>

// User-perceived characters (grapheme clusters): an emoji with its modifiers, a letter
// with its combining marks and a CR LF pair each count once.
qsizetype characterCount(QStringView text);

// characterCount(text) > count, reading only as much of a long text as it takes to know.
bool hasMoreCharactersThan(QStringView text, qsizetype count);

// The text's first count characters: all of it when it has no more.
QString firstCharacters(const QString &text, qsizetype count);
