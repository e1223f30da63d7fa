/*
 * Checks SyncError's text for each case and its equality. Also checks how bodyPrefix cuts a byte
 * body to a bounded number of characters.
 */
#include "api/SyncError.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Described
{
    SyncError error;
    const char *description;
};

class SyncErrorDescription : public testing::TestWithParam<Described>
{};

TEST_P(SyncErrorDescription, NamesTheCaseAndItsValues)
{
    // description() and what() must both give the table's text.
    EXPECT_EQ(GetParam().error.description(), QString::fromUtf8(GetParam().description));
    EXPECT_STREQ(GetParam().error.what(), GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SyncErrorDescription,
    testing::Values(Described{SyncError::noToken(), "noToken"},
                    Described{SyncError::http(404, QStringLiteral("Not Found")),
                              R"(http(404, "Not Found"))"},
                    Described{SyncError::http(0, QString()), R"(http(0, ""))"},
                    Described{SyncError::http(500, QStringLiteral("say \"hi\"\\ %2")),
                              R"(http(500, "say \"hi\"\\ %2"))"},
                    Described{SyncError::http(401, QStringLiteral("a\nb\tc\r\x01")),
                              R"(http(401, "a\nb\tc\r\u{1}"))"}));

TEST(SyncError, EqualWhenCaseAndValuesAre)
{
    EXPECT_EQ(SyncError::http(404, QStringLiteral("x")), SyncError::http(404, QStringLiteral("x")));
    EXPECT_FALSE(SyncError::http(404, QStringLiteral("x")) ==
                 SyncError::http(404, QStringLiteral("y")));
    // An http case with empty values still differs from noToken.
    EXPECT_FALSE(SyncError::http(0, QString()) == SyncError::noToken());
}

TEST(SyncErrorBodyPrefix, KeepsTheFirstBytes)
{
    const QByteArray thousand(1000, 'a');
    // From 1000 bytes, longPrefix keeps 300 characters and shortPrefix 200; a 10-byte body is kept
    // whole.
    EXPECT_EQ(SyncError::bodyPrefix(thousand, SyncError::longPrefix).size(), 300);
    EXPECT_EQ(SyncError::bodyPrefix(thousand, SyncError::shortPrefix).size(), 200);
    EXPECT_EQ(SyncError::bodyPrefix("ten bytes!", SyncError::longPrefix),
              QStringLiteral("ten bytes!"));
}

TEST(SyncErrorBodyPrefix, CutInsideACharacterEndsWithReplacement)
{
    // 299 ASCII bytes, then "é" (two bytes) across the cut.
    const QByteArray body = QByteArray(299, 'a') + "\xc3\xa9" + "tail";
    const QString text = SyncError::bodyPrefix(body, SyncError::longPrefix);
    // The 300-byte cut keeps only the first byte of é, which decodes as U+FFFD and ends a
    // 300-character string.
    EXPECT_EQ(text.size(), 300);
    EXPECT_EQ(text.back(), QChar(0xFFFD));
    // A bad byte inside the limit also becomes U+FFFD, and what follows it is kept.
    EXPECT_EQ(SyncError::bodyPrefix("ok \xff!", 10), QStringLiteral("ok \uFFFD!"));
}

} // namespace
