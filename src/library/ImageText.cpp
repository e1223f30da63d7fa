#include "library/ImageText.h"

#include "present/ClipDisplay.h"

bool ImageText::hasBeenRead(const QString &clipText)
{
    return clipText.contains(marker);
}

QString ImageText::capped(const QString &recognised)
{
    qsizetype characters = 0;
    for (qsizetype index = 0; index < recognised.size(); ++index) {
        if (recognised[index].isLowSurrogate())
            continue;
        if (characters == maximumCharacters)
            return recognised.first(index);
        ++characters;
    }
    return recognised;
}

QString ImageText::annotated(const QString &storedText, const QString &recognised)
{
    return ClipDisplay::firstLine(storedText) + marker + recognised;
}

qsizetype ImageText::characterCount(const QString &text)
{
    qsizetype characters = 0;
    for (const QChar c : text)
        characters += c.isLowSurrogate() ? 0 : 1;
    return characters;
}
