#include "present/Vocabulary.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ShelfRow
{
    Collection shelf;
    const char *name;
    const char *symbol;
    const char *hint;
};

const ShelfRow shelfRows[] = {
    {Collection::Read, "Read", "book", "Articles, posts and videos you copy will show up here."},
    {Collection::Ideas, "Ideas", "lightbulb",
     "Quotes, lines and references worth keeping will show up here."},
    {Collection::Reference, "Reference", "books.vertical",
     "Docs, tutorials and API references will show up here."},
    {Collection::Prompts, "Prompts", "text.bubble",
     "Prompts for ChatGPT, Claude, Midjourney and video models you copy will show up here."},
    {Collection::Tools, "Tools", "hammer",
     "Apps, services and open-source projects you copy will show up here."},
    {Collection::Code, "Code", "chevron.left.forwardslash.chevron.right",
     "Snippets, commands and configs you copy will show up here."},
    {Collection::Skills, "Skills", "sparkles",
     "Agent Skills repositories you copy will show up here, ready to install."},
    {Collection::People, "People", "person.crop.circle",
     "Names, addresses, emails and numbers will show up here."},
    {Collection::Shop, "Shopping", "bag", "Product pages and prices you copy will show up here."},
};

TEST(Vocabulary, EveryShelfHasItsNameSymbolAndHint)
{
    ASSERT_EQ(std::size(shelfRows), size_t(allCollections().size()));
    for (const ShelfRow &row : shelfRows) {
        SCOPED_TRACE(rawText(row.shelf).toStdString());
        EXPECT_EQ(shelfName(row.shelf), QString::fromUtf8(row.name));
        EXPECT_EQ(symbol(row.shelf), QString::fromUtf8(row.symbol));
        EXPECT_EQ(emptyHint(row.shelf), QString::fromUtf8(row.hint));
    }
}

TEST(Vocabulary, EveryKindHasItsSymbol)
{
    const std::pair<ClipKind, const char *> rows[] = {
        {ClipKind::Url, "link"},
        {ClipKind::Email, "envelope"},
        {ClipKind::Phone, "phone"},
        {ClipKind::Color, "paintpalette"},
        {ClipKind::Number, "number"},
        {ClipKind::Json, "curlybraces"},
        {ClipKind::Command, "terminal"},
        {ClipKind::Code, "chevron.left.forwardslash.chevron.right"},
        {ClipKind::Markdown, "text.alignleft"},
        {ClipKind::Text, "text.quote"},
        {ClipKind::Image, "photo"},
        {ClipKind::File, "doc"},
    };
    ASSERT_EQ(std::size(rows), size_t(allClipKinds().size()));
    for (const auto &[kind, expected] : rows)
        EXPECT_EQ(symbol(kind), QString::fromUtf8(expected)) << rawText(kind).toStdString();
    EXPECT_EQ(symbol(ClipKind::Code), symbol(Collection::Code));
}

TEST(Vocabulary, EveryKindGroupHasItsTitleAndSymbol)
{
    const std::tuple<KindFilter, const char *, const char *> rows[] = {
        {KindFilter::Links, "Links", "link"},
        {KindFilter::Images, "Images", "photo"},
        {KindFilter::Files, "Files", "doc"},
        {KindFilter::Code, "Code", "chevron.left.forwardslash.chevron.right"},
        {KindFilter::Text, "Text", "text.alignleft"},
        {KindFilter::Colours, "Colours", "paintpalette"},
        {KindFilter::Documents, "Documents", "doc.text"},
        {KindFilter::Video, "Video", "film"},
        {KindFilter::Audio, "Audio", "waveform"},
    };
    ASSERT_EQ(std::size(rows), size_t(allKindFilters().size()));
    for (const auto &[group, expectedTitle, expectedSymbol] : rows) {
        SCOPED_TRACE(rawText(group).toStdString());
        EXPECT_EQ(title(group), QString::fromUtf8(expectedTitle));
        EXPECT_EQ(symbol(group), QString::fromUtf8(expectedSymbol));
    }
}

TEST(Vocabulary, ShelfTabLabelSaysSortingBeforeTheShelf)
{
    const std::tuple<std::optional<Collection>, bool, const char *> rows[] = {
        {std::nullopt, false, "No shelf"},
        {Collection::Shop, false, "Shopping"},
        {std::nullopt, true, "Sorting"},
        {Collection::Read, true, "Sorting"},
    };
    for (const auto &[shelf, sorting, expected] : rows)
        EXPECT_EQ(shelfTabAccessibleLabel(shelf, sorting), QString::fromUtf8(expected));
    EXPECT_EQ(shelfLabel(std::nullopt), u"No shelf");
}

} // namespace
