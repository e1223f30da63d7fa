#pragma once

#include "ui/clipkit/TextRange.h"

#include <QList>
#include <QStringView>

// Where the search word stands in a text, so that a card shows why its clip matched.
namespace SearchHighlight {

// Every occurrence of the word, case-insensitively and without a locale, left to right and
// without overlaps ("aa" in "aaa" once). None for an empty word.
QList<TextRange> mark(QStringView text, QStringView word);

} // namespace SearchHighlight
