#include "common/QtPrinters.h"
#include "skills/ExtractLimits.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ShownCase
{
    const char *name;
    QString text;
    QString shown;
};

void PrintTo(const ShownCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class ShownText : public testing::TestWithParam<ShownCase>
{};

TEST_P(ShownText, EscapesControlsAndKeepsTwoHundredCharacters)
{
    const QString shown = ExtractLimits::shown(GetParam().text);
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_LE(shown.size(), ExtractLimits::shownCharacters);
}

const QString ellipsis(QChar(0x2026));

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownText,
    testing::Values(ShownCase{"plainTextAsItIs", u"skills/pdf/é🐦"_s, u"skills/pdf/é🐦"_s},
                    ShownCase{"lineBreaksAndTabs", u"a\nb\r\tc"_s, u"a\\nb\\r\\tc"_s},
                    ShownCase{"terminalEscape", u"run\x1b[2J"_s, u"run\\x1b[2J"_s},
                    ShownCase{"deleteAndTheHighControls", u"a\x7f\x85"_s, u"a\\x7f\\x85"_s},
                    ShownCase{"directionTurned", u"gpj.\u202Eexe"_s, u"gpj.\\u202eexe"_s},
                    ShownCase{"longKeepsItsEnds", QString(150, u'a') + QString(150, u'b'),
                              QString(100, u'a') + ellipsis + QString(99, u'b')},
                    ShownCase{"anEscapeIsNeverCutInTwo", QString(150, u'a') + QString(100, u'\n'),
                              QString(100, u'a') + ellipsis + QStringLiteral("\\n").repeated(49)},
                    ShownCase{"norASurrogatePair", QString(99, u'a') + u"🐦"_s + QString(200, u'b'),
                              QString(99, u'a') + ellipsis + QString(99, u'b')}),
    [](const testing::TestParamInfo<ShownCase> &info) { return info.param.name; });

} // namespace
