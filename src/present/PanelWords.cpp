/*
 * Builds the quick panel's display strings by looking each English key up in the "PanelWords"
 * translation context, so a catalogue with no entry gives back the English key unchanged. Counted
 * texts choose a plural form from the count and then write the full count into the text; other
 * texts fill their %1 with arg. Each key hint is two separate lookups, one for the key text and
 * one for the label, so a catalogue can change the keys without touching the labels. Nothing is
 * cached: every call translates afresh.
 */
#include "present/PanelWords.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace {

QString panelWord(const char *english)
{
    // The context here must match the one in each QT_TRANSLATE_NOOP below, or the marked keys are
    // never found in the catalogue.
    return QCoreApplication::translate("PanelWords", english);
}

// The designed key with a whole number; the catalogue gives its singular and plural forms
// in %n, chosen by the count.
QString countedWords(const char *key, qint64 count)
{
    // translate takes an int for choosing the plural form, so the count is clamped to fit. For
    // example, 5,000,000,000 chooses the form for INT_MAX, and -3 chooses the form for 0, while
    // the text still shows the true count.
    const int form = int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    QString words = QCoreApplication::translate("PanelWords", key, nullptr, form);
    // An untranslated key still holds %lld, which gets the full 64-bit count here. A translation
    // that writes %n gets the clamped number from translate instead.
    return words.replace(QStringLiteral("%lld"), QString::number(count));
}

} // namespace

namespace PanelWords {

QString searchPlaceholder(qint64 total)
{
    return countedWords(QT_TRANSLATE_N_NOOP("PanelWords", "Search %lld clips"), total);
}

QString clipCount(qint64 count)
{
    return countedWords(QT_TRANSLATE_N_NOOP("PanelWords", "%lld clips"), count);
}

QString noMatch(const QString &query)
{
    // The curly quotation marks are part of the key, so each language can use its own quotation
    // marks around the query.
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "No clips match “%1”")).arg(query);
}

QString noMatchHint()
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "Try fewer words, or ⇥ to another shelf."));
}

QString emptyTitle()
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "Nothing here yet"));
}

QString emptyHint()
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "Copy anything and it shows up here."));
}

QString suggestionsFor(const QString &context)
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "For “%1”")).arg(context);
}

QString recent()
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "Recent"));
}

QString shortcutBadge(int n)
{
    // The modifier glyph sits in the key, so a catalogue can put another key name before the
    // number.
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "⌘%1")).arg(n);
}

QString minutes(int n)
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "%1 min")).arg(n);
}

QString pasteAsMarkdown()
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "Paste as Markdown"));
}

QString turnOnAutoPaste()
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "Turn on auto-paste…"));
}

QString autoPasteHelp()
{
    // The two literals join into one key at compile time, so the catalogue holds both sentences as
    // one entry.
    return panelWord(QT_TRANSLATE_NOOP("PanelWords",
                                       "Quillmoor needs Accessibility access to press ⌘V for "
                                       "you. Without it, press ⌘V yourself after choosing."));
}

QString copiedPressPaste()
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "Copied — press ⌘V"));
}

QString copied()
{
    return panelWord(QT_TRANSLATE_NOOP("PanelWords", "Copied"));
}

Hint pasteHint()
{
    // A key glyph such as "↩" is looked up in the catalogue like any word, so a catalogue can
    // replace it with a spelled-out key name.
    return {panelWord(QT_TRANSLATE_NOOP("PanelWords", "↩")),
            panelWord(QT_TRANSLATE_NOOP("PanelWords", "Paste"))};
}

Hint plainTextHint()
{
    return {panelWord(QT_TRANSLATE_NOOP("PanelWords", "⇧↩")),
            panelWord(QT_TRANSLATE_NOOP("PanelWords", "Plain text"))};
}

Hint pasteThatOneHint()
{
    return {panelWord(QT_TRANSLATE_NOOP("PanelWords", "⌘1–9")),
            panelWord(QT_TRANSLATE_NOOP("PanelWords", "Paste that one"))};
}

Hint nextShelfHint()
{
    return {panelWord(QT_TRANSLATE_NOOP("PanelWords", "⇥")),
            panelWord(QT_TRANSLATE_NOOP("PanelWords", "Next shelf"))};
}

Hint asMarkdownHint()
{
    return {panelWord(QT_TRANSLATE_NOOP("PanelWords", "⌥↩")),
            panelWord(QT_TRANSLATE_NOOP("PanelWords", "As Markdown"))};
}

} // namespace PanelWords
