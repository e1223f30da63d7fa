/*
 * Checks that collectionNamed turns a word into the shelf it names, or into none, with one gtest
 * case per NameCase. The cases expect the Chinese aliases, raw texts in any letter case, a hyphen
 * inside a raw text, and the forms "Shopping" and "prompt" to name a shelf. They expect "skill",
 * "read_", the empty string and a hyphenated alias to name none.
 */
#include "store/CollectionNames.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Compares by text rather than by optional, with "none" for no shelf, so that a failing case
// prints both sides readably.
QString shelfText(std::optional<Collection> shelf)
{
    return shelf ? rawText(*shelf) : u"none"_s;
}

struct NameCase
{
    QString word;
    std::optional<Collection> shelf;
};

// Names each parameter in gtest's output by its word alone.
void PrintTo(const NameCase &test, std::ostream *out)
{
    *out << '"' << test.word.toStdString() << '"';
}

class ShelfWords : public testing::TestWithParam<NameCase>
{};

TEST_P(ShelfWords, NameAShelfOrNone)
{
    EXPECT_EQ(shelfText(collectionNamed(GetParam().word)), shelfText(GetParam().shelf));
}

INSTANTIATE_TEST_SUITE_P(
    Aliases, ShelfWords,
    testing::Values(NameCase{u"阅读"_s, Collection::Read}, NameCase{u"工具"_s, Collection::Tools},
                    NameCase{u"代码"_s, Collection::Code}, NameCase{u"灵感"_s, Collection::Ideas},
                    NameCase{u"联系"_s, Collection::People}, NameCase{u"购物"_s, Collection::Shop},
                    NameCase{u"资料"_s, Collection::Reference},
                    NameCase{u"提示词"_s, Collection::Prompts},
                    NameCase{u"阅-读"_s, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    RawTexts, ShelfWords,
    testing::Values(
        NameCase{u"read"_s, Collection::Read}, NameCase{u"Read"_s, Collection::Read},
        NameCase{u"IDEAS"_s, Collection::Ideas}, NameCase{u"reference"_s, Collection::Reference},
        NameCase{u"pro-mpts"_s, Collection::Prompts}, NameCase{u"tools"_s, Collection::Tools},
        NameCase{u"code"_s, Collection::Code}, NameCase{u"Skills"_s, Collection::Skills},
        NameCase{u"people"_s, Collection::People}, NameCase{u"shop"_s, Collection::Shop},
        NameCase{u"Shopping"_s, Collection::Shop}, NameCase{u"shop-ping"_s, Collection::Shop},
        NameCase{u"prompt"_s, Collection::Prompts}, NameCase{u"skill"_s, std::nullopt},
        NameCase{u"nowhere"_s, std::nullopt}, NameCase{u"read_"_s, std::nullopt},
        NameCase{u""_s, std::nullopt}));

} // namespace
