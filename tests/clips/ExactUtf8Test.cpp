/*
 * Tests that ExactUtf8 keeps every U+FEFF mark that the tests encode as its three-byte UTF-8 form,
 * both when decoding bytes and inside JSON strings. For all other input, decoding must match
 * QString::fromUtf8. Both parameterized suites name their cases through PrintTo and a name lambda.
 */
#include "clips/ExactUtf8.h"

#include "common/QtPrinters.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct DecodeCase
{
    const char *name;
    QByteArray bytes;
    QString text;
};

// Gives GoogleTest the case name to print instead of the raw bytes and text.
void PrintTo(const DecodeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ExactUtf8Decode : public testing::TestWithParam<DecodeCase>
{};

TEST_P(ExactUtf8Decode, KeepsEveryCharacter)
{
    EXPECT_EQ(ExactUtf8::decode(GetParam().bytes), GetParam().text);
}

// Each mark must survive, including one with nothing after it and two in a row.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ExactUtf8Decode,
    testing::Values(DecodeCase{"LeadingMark", "\xEF\xBB\xBFhi", u"\uFEFFhi"_s},
                    DecodeCase{"LoneMark", "\xEF\xBB\xBF", u"\uFEFF"_s},
                    DecodeCase{"TwoLeadingMarks", "\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF\uFEFF"_s}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return info.param.name; });

// Only the mark differs from QString::fromUtf8: a broken sequence gives what it gives there.
TEST(ExactUtf8, DecodesBrokenSequencesAsQtDoes)
{
    // Malformed sequences, including a mark cut short, must decode exactly as fromUtf8 decodes
    // them. The hex dump labels a failing input.
    for (const QByteArray &bytes : {QByteArray("hi\xE2\x82"), QByteArray("a\xFF!"),
                                    QByteArray("\xC0\xAF"), QByteArray("\xEF\xBB")})
        EXPECT_EQ(ExactUtf8::decode(bytes), QString::fromUtf8(bytes)) << bytes.toHex().constData();
}

struct JsonCase
{
    const char *name;
    QByteArray json;
    QStringList strings;
};

void PrintTo(const JsonCase &c, std::ostream *out)
{
    *out << c.name;
}

class ExactUtf8Json : public testing::TestWithParam<JsonCase>
{};

TEST_P(ExactUtf8Json, KeepsAMarkThatOpensAString)
{
    QJsonParseError error;
    // The assertion stops the case on a parse error before an empty document is compared.
    const QJsonDocument document = ExactUtf8::parseJson(GetParam().json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(document.array().toVariantList(), QVariant(GetParam().strings).toList());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ExactUtf8Json,
    testing::Values(JsonCase{"MarkOpeningAString", "[\"\xEF\xBB\xBFhi\"]", {u"\uFEFFhi"_s}},
                    JsonCase{"MarkAfterAnEscape", "[\"a\\n\xEF\xBB\xBF\"]", {u"a\n\uFEFF"_s}},
                    JsonCase{"MarkOpeningTheDocumentIsSkipped",
                             "\xEF\xBB\xBF[\"\xEF\xBB\xBFhi\", \"x\"]",
                             {u"\uFEFFhi"_s, u"x"_s}}),
    [](const testing::TestParamInfo<JsonCase> &info) { return info.param.name; });

} // namespace
