#pragma once

#include <QString>
#include <QStringView>

// What a clip read for a list keeps of a text longer than the part it carries: the clip's
// text then holds only the beginning, and these are counted over the whole text.
struct TextCut
{
    // The UTF-16 units of text a list carries of each clip.
    static constexpr qsizetype carried = 16384;

    qsizetype lines = 1; // pieces between line feeds, empty ones included
    // The pieces that are not empty once a carriage return before a line feed is left out.
    qsizetype filledLines = 0;

    static TextCut of(QStringView text);
    // The first units of text, never ending inside a surrogate pair.
    static QString beginning(const QString &text, qsizetype units);

    friend bool operator==(const TextCut &, const TextCut &) = default;
};
