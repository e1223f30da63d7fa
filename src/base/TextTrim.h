#pragma once

#include <QString>

// Removes white space and line breaks from both ends: tab, line feed, vertical tab,
// form feed, carriage return, next line (U+0085) and every space, line and paragraph
// separator. The content hash and kind and secret detection all trim with this one
// function, so that they agree on what a copy's content is.
QString trimWhitespaceAndNewlines(const QString &text);
// The same, as a view of the text: nothing is copied, however long the text.
QStringView trimmedView(QStringView text);
