/*
 * Checks that ClipJson::fitsIn accepts a byte bound equal to the compact JSON size of
 * ClipJson::write for the same clip and refuses one byte less. Each case is a long text chosen to
 * stress how the text escapes and encodes.
 */
#include "server/sync/ClipJson.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The name is what gtest prints and uses as the case name, so a failure never dumps the long text.
struct SizedText
{
    const char *name;
    QString text;
};

void PrintTo(const SizedText &text, std::ostream *out)
{
    *out << text.name;
}

// Appends whole copies until the size reaches units, counted in UTF-16 code units, so it can
// overshoot by up to one piece less a unit. For example, "x" plus an emoji is 3 units, and 140'001
// units takes 46'667 copies exactly.
QString repeated(QStringView piece, qsizetype units)
{
    QString text;
    while (text.size() < units)
        text += piece;
    return text;
}

class ClipFitTest : public testing::TestWithParam<SizedText>
{};

// The bound is met by exactly the bytes the clip's own JSON takes, however its text escapes.
TEST_P(ClipFitTest, FitsInTheBytesItsJsonTakesAndNoFewer)
{
    ServerClip clip;
    clip.pushed.id = QStringLiteral("6f1c1a56-8a3e-4d0e-9d55-0c1e4c3e2b10");
    clip.pushed.kind = QStringLiteral("text");
    clip.pushed.text = GetParam().text;
    // The compact serialisation's byte count is the exact bound the test expects fitsIn to meet.
    const qsizetype written =
        QJsonDocument(ClipJson::write(clip)).toJson(QJsonDocument::Compact).size();

    EXPECT_TRUE(ClipJson::fitsIn(clip, written));
    EXPECT_FALSE(ClipJson::fitsIn(clip, written - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClipFitTest,
    testing::Values(SizedText{"PlainOverManySlices", QString(200'000, u'a')},
                    SizedText{"ControlCharacters", QString(70'000, QChar(1))},
                    SizedText{"EscapesAndWideCharacters",
                              repeated(u"q\"\\\n\u00e9\u4e2d\t/", 150'000)},
                    SizedText{"PairAcrossASliceEnd", QString(64 * 1024 - 1, u'a') +
                                                         QString::fromUtf8("\U0001F600") + u'b'},
                    SizedText{"PairsThroughout", repeated(u"x\U0001F600", 140'001)}),
    [](const testing::TestParamInfo<SizedText> &info) { return info.param.name; });

} // namespace
