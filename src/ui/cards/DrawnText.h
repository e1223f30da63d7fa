#pragma once

#include <QString>

class QTextDocument;

// The text of part of a document built with MarkdownDocument as the view draws it, for a copy:
// each row of a list on its own line with its marker and one space before its text, the tabs
// that place the marker left out, and rules and pictures, which are no text, left out.
namespace DrawnText {

// The text between two positions of the document.
QString between(const QTextDocument &document, int from, int to);

} // namespace DrawnText
