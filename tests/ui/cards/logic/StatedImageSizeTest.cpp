/*
 * Checks that StatedImageSize::of reads a width and height from the first line only, and that any
 * other shape gives no size.
 */
#include "ui/cards/StatedImageSize.h"

#include <gtest/gtest.h>

namespace {

struct ImageSizeCase
{
    const char *text;
    std::optional<QSize> size;
};

TEST(StatedImageSize, ReadsTheWidthAndHeightOfTheFirstLine)
{
    // Accepted: spaces or a tab around the ×, a leading plus sign, and spaces around the whole
    // line. Refused: a missing or non-digit number, a third dimension, a space inside a number, a
    // number too large to hold, and a size stated only on a later line.
    const ImageSizeCase cases[] = {
        {"Image · 1200×800", QSize(1200, 800)},
        {"Image · 1200 × 800", QSize(1200, 800)},
        {"Image · 800×1200\n\nInvoice 42", QSize(800, 1200)},
        {"  Image · +20×\t30 ", QSize(20, 30)},
        {"Image · 1200×", std::nullopt},
        {"Image · 12a0×800", std::nullopt},
        {"Image · 1200×800×3", std::nullopt},
        {"Image · 12 00×800", std::nullopt},
        {"Image", std::nullopt},
        {"", std::nullopt},
        {"Image · 99999999999×800", std::nullopt},
        {"Invoice\nImage · 1200×800", std::nullopt},
    };
    for (const ImageSizeCase &c : cases)
        EXPECT_EQ(StatedImageSize::of(QString::fromUtf8(c.text)), c.size) << c.text;
}

} // namespace
