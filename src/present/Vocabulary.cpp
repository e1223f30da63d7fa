/*
 * Maps shelves (Collection), kind filters and clip kinds to labels translated in the "Vocabulary"
 * context, and to symbol names that are returned as fixed text. Each switch has a case for every
 * enumerator, and every case returns. Reaching the end of a switch therefore means a value outside
 * the enum, which is marked unreachable. symbol(Collection::Code) calls symbol(ClipKind::Code), so
 * the Code shelf and code clips always show the same symbol.
 */
#include "present/Vocabulary.h"

#include <QCoreApplication>

namespace {

QString vocabularyWord(const char *english)
{
    // The context must match the one written in each QT_TRANSLATE_NOOP in this file, or the marked
    // keys are never found.
    return QCoreApplication::translate("Vocabulary", english);
}

} // namespace

QString shelfName(Collection shelf)
{
    switch (shelf) {
    case Collection::Read:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Read"));
    case Collection::Ideas:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Ideas"));
    case Collection::Reference:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Reference"));
    case Collection::Prompts:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Prompts"));
    case Collection::Tools:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Tools"));
    case Collection::Code:
        // title(KindFilter::Code) uses the same context and key, so one catalogue entry translates
        // both.
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Code"));
    case Collection::Skills:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Skills"));
    case Collection::People:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "People"));
    case Collection::Shop:
        // The key is "Shopping", not the enumerator's name.
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Shopping"));
    }
    // In debug builds this asserts. The return below gives the function a value on every path.
    Q_UNREACHABLE();
    return {};
}

QString emptyHint(Collection shelf)
{
    switch (shelf) {
    case Collection::Read:
        // Each shelf's hint is a full sentence key, so a translation can reorder it freely.
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary", "Articles, posts and videos you copy will show up here."));
    case Collection::Ideas:
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary", "Quotes, lines and references worth keeping will show up here."));
    case Collection::Reference:
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary", "Docs, tutorials and API references will show up here."));
    case Collection::Prompts:
        // The two literals join into a single key.
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary", "Prompts for ChatGPT, Claude, Midjourney and video models "
                          "you copy will show up here."));
    case Collection::Tools:
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary", "Apps, services and open-source projects you copy will show up here."));
    case Collection::Code:
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary", "Snippets, commands and configs you copy will show up here."));
    case Collection::Skills:
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary",
            "Agent Skills repositories you copy will show up here, ready to install."));
    case Collection::People:
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary", "Names, addresses, emails and numbers will show up here."));
    case Collection::Shop:
        return vocabularyWord(QT_TRANSLATE_NOOP(
            "Vocabulary", "Product pages and prices you copy will show up here."));
    }
    Q_UNREACHABLE();
    return {};
}

QString shelfLabel(std::optional<Collection> shelf)
{
    // No shelf gives the translated "No shelf", never empty text.
    return shelf ? shelfName(*shelf) : vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "No shelf"));
}

QString shelfTabAccessibleLabel(std::optional<Collection> shelf, bool sorting)
{
    // While sorting, the tab reads "Sorting" whatever shelf is passed, and shelf is not looked at.
    return sorting ? vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Sorting")) : shelfLabel(shelf);
}

QString title(KindFilter group)
{
    switch (group) {
    case KindFilter::Links:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Links"));
    case KindFilter::Images:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Images"));
    case KindFilter::Files:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Files"));
    case KindFilter::Code:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Code"));
    case KindFilter::Text:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Text"));
    // The key is spelled "Colours", so a catalogue entry must use that spelling to match.
    case KindFilter::Colours:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Colours"));
    case KindFilter::Documents:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Documents"));
    case KindFilter::Video:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Video"));
    case KindFilter::Audio:
        return vocabularyWord(QT_TRANSLATE_NOOP("Vocabulary", "Audio"));
    }
    Q_UNREACHABLE();
    return {};
}

// Symbol names are fixed names, not passed through the catalogue, so they are the same in every
// language.
QString symbol(Collection shelf)
{
    switch (shelf) {
    case Collection::Read:
        return QStringLiteral("book");
    case Collection::Ideas:
        return QStringLiteral("lightbulb");
    case Collection::Reference:
        return QStringLiteral("books.vertical");
    case Collection::Prompts:
        return QStringLiteral("text.bubble");
    case Collection::Tools:
        return QStringLiteral("hammer");
    case Collection::Code:
        // Delegating keeps the Code shelf's symbol tied to code clips' symbol.
        return symbol(ClipKind::Code);
    case Collection::Skills:
        return QStringLiteral("sparkles");
    case Collection::People:
        return QStringLiteral("person.crop.circle");
    case Collection::Shop:
        return QStringLiteral("bag");
    }
    Q_UNREACHABLE();
    return {};
}

QString symbol(ClipKind kind)
{
    switch (kind) {
    case ClipKind::Url:
        return QStringLiteral("link");
    case ClipKind::Email:
        return QStringLiteral("envelope");
    case ClipKind::Phone:
        return QStringLiteral("phone");
    case ClipKind::Color:
        return QStringLiteral("paintpalette");
    case ClipKind::Number:
        return QStringLiteral("number");
    case ClipKind::Json:
        return QStringLiteral("curlybraces");
    case ClipKind::Command:
        return QStringLiteral("terminal");
    case ClipKind::Code:
        // KindFilter::Code repeats this name as its own literal, so changing one does not change
        // the other.
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case ClipKind::Markdown:
        // Markdown clips use the symbol that the Text filter uses, while plain text clips use
        // "text.quote".
        return QStringLiteral("text.alignleft");
    case ClipKind::Text:
        return QStringLiteral("text.quote");
    case ClipKind::Image:
        return QStringLiteral("photo");
    case ClipKind::File:
        // Documents use "doc.text" in symbol(KindFilter), not this "doc".
        return QStringLiteral("doc");
    }
    Q_UNREACHABLE();
    return {};
}

QString symbol(KindFilter group)
{
    switch (group) {
    case KindFilter::Links:
        return QStringLiteral("link");
    case KindFilter::Images:
        return QStringLiteral("photo");
    case KindFilter::Files:
        return QStringLiteral("doc");
    case KindFilter::Code:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case KindFilter::Text:
        return QStringLiteral("text.alignleft");
    case KindFilter::Colours:
        return QStringLiteral("paintpalette");
    case KindFilter::Documents:
        // Files and Documents have different symbols: "doc" and "doc.text".
        return QStringLiteral("doc.text");
    case KindFilter::Video:
        return QStringLiteral("film");
    case KindFilter::Audio:
        return QStringLiteral("waveform");
    }
    Q_UNREACHABLE();
    return {};
}
