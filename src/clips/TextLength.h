#pragma once

#include <QString>

// User-perceived characters (grapheme clusters): an emoji with its modifiers, a letter
// with its combining marks and a CR LF pair each count once.
qsizetype characterCount(const QString &text);
