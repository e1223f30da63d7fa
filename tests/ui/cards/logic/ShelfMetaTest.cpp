/*
 * Runs ShelfMeta::of over a table of tabs and optional trailing text. It checks how the line
 * splits into a tab word and the rest, and the colour and weight of each part. The name field of
 * each case becomes that instance's test-name suffix.
 */
#include "ui/cards/ShelfMeta.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct MetaCase
{
    const char *name;
    CardTab tab;
    std::optional<QString> rest;
    QString word;
    // The word's colour; the shelf's own colour is the cap's, never the word's.
    DynamicColor wordColour;
    QString restText;
};

class ShelfMetaLine : public testing::TestWithParam<MetaCase>
{};

// Colour and weight are checked only for a part that has text. So the wordColour of a case with no
// tab word is never compared.
TEST_P(ShelfMetaLine, readsTheTabsWordInMediumInkThenTheRest)
{
    const MetaCase &line = GetParam();
    const ShelfMeta::Record record = ShelfMeta::of(line.tab, line.rest);
    EXPECT_EQ(record.word.text(), line.word);
    EXPECT_EQ(record.rest.text(), line.restText);
    if (!line.word.isEmpty()) {
        EXPECT_EQ(record.word.colour, line.wordColour);
        EXPECT_EQ(record.word.font.weight, QFont::Medium);
    }
    if (!line.restText.isEmpty()) {
        EXPECT_EQ(record.rest.colour, Theme::ink2);
        EXPECT_EQ(record.rest.font.weight, CardFont::meta().weight);
    }
}

// After a tab word, the rest starts with " · ". With no tab, it stands bare. The Ideas shelf word
// uses Theme::ink just as Code does, while the sorting word uses the fainter Theme::ink3 and ends
// in an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cards, ShelfMetaLine,
    testing::Values(
        MetaCase{"shelfWithRest", CardTab::onShelf(Collection::Code), QStringLiteral("GitHub"),
                 QStringLiteral("Code"), Theme::ink, QStringLiteral(" · GitHub")},
        MetaCase{"yellowShelfStaysInk", CardTab::onShelf(Collection::Ideas), std::nullopt,
                 QStringLiteral("Ideas"), Theme::ink, QString()},
        MetaCase{"sortingIsFaint", CardTab::sorting(), QStringLiteral("Notes"),
                 QStringLiteral("Sorting\u2026"), Theme::ink3, QStringLiteral(" · Notes")},
        MetaCase{"noTabRestAlone", CardTab::none(), QStringLiteral("Notes"), QString(), Theme::ink,
                 QStringLiteral("Notes")},
        MetaCase{"nothing", CardTab::none(), std::nullopt, QString(), Theme::ink, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
