/*
 * Checks that PromptParams finds each --flag with the value after it, and that it strips them from
 * a prompt.
 */
#include "present/PromptParams.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Params = QList<std::pair<QString, QString>>;

TEST(PromptParams, FindsEveryFlagWithItsValue)
{
    // Flag names are lowercased and end at a non-letter, and a value starting with a dash is not
    // taken. A flag must start at a word boundary, so "well--ar" has none.
    const std::pair<const char *, Params> cases[] = {
        {"draw a cat --ar 16:9 --style raw --v", {{"ar", "16:9"}, {"style", "raw"}, {"v", ""}}},
        {"--max-tokens 5", {{"max", ""}}},
        {"--AR 3:2", {{"ar", "3:2"}}},
        {"a photo\n--q 2", {{"q", "2"}}},
        {"--chaos -5 --seed 7", {{"chaos", ""}, {"seed", "7"}}},
        {"well--ar 3:2", {}},
        {"no flags here", {}},
        {"", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(PromptParams::of(QString::fromUtf8(text)), expected) << text;
}

TEST(PromptParams, TakesOutFlagsAndValues)
{
    EXPECT_EQ(PromptParams::withoutParameters(QStringLiteral("draw a cat --ar 16:9 --v")),
              u"draw a cat");
    EXPECT_EQ(PromptParams::withoutParameters(QStringLiteral("--v 6 a 猫 in snow --ar 1:1\n")),
              u"a 猫 in snow");
}

} // namespace
