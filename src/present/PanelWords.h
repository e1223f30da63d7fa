#pragma once

#include <QString>

// The quick panel's and the copied notice's texts, translated. Keys keep the original
// wording; the Linux catalog names Ctrl, Enter and Tab where they name Mac keys.
namespace PanelWords {

QString searchPlaceholder(qint64 total); // "Search %n clips", "Search 1 clip"
QString clipCount(qint64 count);         // "%n clips", "1 clip"
QString noMatch(const QString &query);   // "No clips match “%1”"
QString noMatchHint();
QString emptyTitle();
QString emptyHint();
QString suggestionsFor(const QString &context); // "For “%1”"
QString recent();
QString shortcutBadge(int n); // "⌘%1"
QString minutes(int n);       // "%1 min"
QString pasteAsMarkdown();
QString turnOnAutoPaste();
QString autoPasteHelp();
QString copiedPressPaste(); // "Copied — press ⌘V"
QString copied();

// The footer's key hints: the key text and its label.
struct Hint
{
    QString keys;
    QString label;
};
Hint pasteHint();
Hint plainTextHint();
Hint pasteThatOneHint();
Hint nextShelfHint();
Hint asMarkdownHint();

} // namespace PanelWords
