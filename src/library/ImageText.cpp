/*
 * Joins the stored first line, the marker and the recognised text; a text containing the marker
 * counts as read.
 */
#include "library/ImageText.h"

#include "present/ClipDisplay.h"

bool ImageText::hasBeenRead(const QString &clipText)
{
    return clipText.contains(marker);
}

QString ImageText::annotated(const QString &storedText, const QString &recognised)
{
    return ClipDisplay::firstLine(storedText) + marker + recognised;
}
