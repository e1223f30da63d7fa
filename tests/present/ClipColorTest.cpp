#include "present/ClipColor.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ParseCase
{
    const char *text;
    ClipColor color;
    const char *hex;
    const char *rgb;
};

TEST(ClipColor, ParsesEveryLiteralForm)
{
    const ParseCase cases[] = {
        {"#F80", {1, 136.0 / 255, 0, 1}, "#FF8800", "rgb(255 136 0)"},
        {"#ff8000", {1, 128.0 / 255, 0, 1}, "#FF8000", "rgb(255 128 0)"},
        {" #FF800080\n", {1, 128.0 / 255, 0, 128.0 / 255}, "#FF8000", "rgb(255 128 0)"},
        {"rgb(255, 128, 0)", {1, 128.0 / 255, 0, 1}, "#FF8000", "rgb(255 128 0)"},
        {"rgba(255, 0, 0, 0.5)", {1, 0, 0, 0.5}, "#FF0000", "rgb(255 0 0)"},
        // The fourth number, 50, is capped at 1.
        {"rgba(255 0 0 / 50%)", {1, 0, 0, 1}, "#FF0000", "rgb(255 0 0)"},
        {"RGB(300, 0, 0)", {300.0 / 255, 0, 0, 1}, "#12C0000", "rgb(300 0 0)"},
        {"rgb(.5, 5., 10)", {0.5 / 255, 5.0 / 255, 10.0 / 255, 1}, "#00050A", "rgb(0 5 10)"},
        // A piece that is not a number is dropped, and the rest move up.
        {"rgb(1.2.3, 4, 5, 6)", {4.0 / 255, 5.0 / 255, 6.0 / 255, 1}, "#040506", "rgb(4 5 6)"},
        // "e" is not part of a number.
        {"rgb(0, 0, 1e999)", {0, 0, 1.0 / 255, 1}, "#000001", "rgb(0 0 1)"},
    };
    for (const ParseCase &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const std::optional<ClipColor> color = ClipColor::parse(QString::fromUtf8(testCase.text));
        ASSERT_TRUE(color);
        EXPECT_EQ(*color, testCase.color);
        EXPECT_EQ(color->hex(), QString::fromUtf8(testCase.hex));
        EXPECT_EQ(color->rgb(), QString::fromUtf8(testCase.rgb));
    }
}

TEST(ClipColor, RefusesOtherNotationsAndBadLiterals)
{
    const char *const texts[] = {
        "",
        "#",
        "#F80A",    // four hexadecimal digits
        "#FF80",    // four again
        "#FF80001", // seven
        "#GGGGGG",  // not hexadecimal
        "#+FFFFF",  // a sign is not a digit
        "hsl(0, 100%, 50%)",
        "oklch(70% 0.1 250)",
        "rgb(1, 2)", // too few numbers
        "rgb()",
        "orange",
    };
    for (const char *text : texts)
        EXPECT_FALSE(ClipColor::parse(QString::fromUtf8(text))) << text;
}

TEST(ClipColor, RefusesComponentsTooLargeForA64BitInteger)
{
    const QString huge = QString(400, u'9');
    const char *const texts[] = {
        "rgb(9223372036854775807, 0, 0)", // 2^63 once read as a double
        "rgb(0, 99999999999999999999, 0)",
    };
    for (const char *text : texts)
        EXPECT_FALSE(ClipColor::parse(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(ClipColor::parse(QStringLiteral("rgb(%1, 0, 0)").arg(huge)));
    // A number too small for a double reads as zero.
    EXPECT_TRUE(ClipColor::parse(QStringLiteral("rgb(0.%1, 0, 0)").arg(QString(400, u'0') + u'1')));

    // A huge opacity is capped like any other.
    EXPECT_EQ(ClipColor::parse(QStringLiteral("rgba(1, 2, 3, %1)").arg(huge)).value().alpha, 1);

    // Just below 2^63 still converts.
    const auto largest = ClipColor::parse(QStringLiteral("rgb(9223372036854773760, 0, 0)"));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->rgb(), u"rgb(9223372036854773760 0 0)");
}

TEST(ClipColor, WritesValuesItWasNotParsedFromWithoutOverflow)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const ClipColor color{infinity, -infinity, std::numeric_limits<double>::quiet_NaN(), 1};
    EXPECT_EQ(color.rgb(), u"rgb(9223372036854775807 -9223372036854775808 0)");
}

} // namespace
