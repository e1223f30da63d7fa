#include "present/PanelWords.h"

#include <QCoreApplication>

namespace {

QString word(const char *english)
{
    return QCoreApplication::translate("PanelWords", english);
}

} // namespace

namespace PanelWords {

QString searchPlaceholder(qint64 total)
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Search %1 clips")).arg(total);
}

QString clipCount(qint64 count)
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "%1 clips")).arg(count);
}

QString noMatch(const QString &query)
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "No clips match “%1”")).arg(query);
}

QString noMatchHint()
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Try fewer words, or ⇥ to another shelf."));
}

QString emptyTitle()
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Nothing here yet"));
}

QString emptyHint()
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Copy anything and it shows up here."));
}

QString suggestionsFor(const QString &context)
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "For “%1”")).arg(context);
}

QString recent()
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Recent"));
}

QString shortcutBadge(int n)
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "⌘%1")).arg(n);
}

QString minutes(int n)
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "%1 min")).arg(n);
}

QString pasteAsMarkdown()
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Paste as Markdown"));
}

QString turnOnAutoPaste()
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Turn on auto-paste…"));
}

QString autoPasteHelp()
{
    return word(QT_TRANSLATE_NOOP("PanelWords",
                                  "Quillmoor needs Accessibility access to press ⌘V for "
                                  "you. Without it, press ⌘V yourself after choosing."));
}

QString copiedPressPaste()
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Copied — press ⌘V"));
}

QString copied()
{
    return word(QT_TRANSLATE_NOOP("PanelWords", "Copied"));
}

Hint pasteHint()
{
    return {word(QT_TRANSLATE_NOOP("PanelWords", "↩")),
            word(QT_TRANSLATE_NOOP("PanelWords", "Paste"))};
}

Hint plainTextHint()
{
    return {word(QT_TRANSLATE_NOOP("PanelWords", "⇧↩")),
            word(QT_TRANSLATE_NOOP("PanelWords", "Plain text"))};
}

Hint pasteThatOneHint()
{
    return {word(QT_TRANSLATE_NOOP("PanelWords", "⌘1–9")),
            word(QT_TRANSLATE_NOOP("PanelWords", "Paste that one"))};
}

Hint nextShelfHint()
{
    return {word(QT_TRANSLATE_NOOP("PanelWords", "⇥")),
            word(QT_TRANSLATE_NOOP("PanelWords", "Next shelf"))};
}

Hint asMarkdownHint()
{
    return {word(QT_TRANSLATE_NOOP("PanelWords", "⌥↩")),
            word(QT_TRANSLATE_NOOP("PanelWords", "As Markdown"))};
}

} // namespace PanelWords
