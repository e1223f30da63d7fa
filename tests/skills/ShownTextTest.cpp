/*
 * Tests ExtractLimits::shown, which escapes controls, invisible format, tag, filler, unassigned
 * and noncharacter code points. It keeps joiners and variation selectors, and cuts long text to
 * its start and end around an ellipsis. It also tests aboutMember, which makes a message name the
 * member once. Every result must fit in shownCharacters.
 */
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
    testing::Values(
        ShownCase{"plainTextAsItIs", u"skills/pdf/é🐦"_s, u"skills/pdf/é🐦"_s},
        ShownCase{"lineBreaksAndTabs", u"a\nb\r\tc"_s, u"a\\nb\\r\\tc"_s},
        ShownCase{"terminalEscape", u"run\x1b[2J"_s, u"run\\x1b[2J"_s},
        ShownCase{"deleteAndTheHighControls", u"a\x7f\x85"_s, u"a\\x7f\\x85"_s},
        ShownCase{"directionTurned", u"gpj.\u202Eexe"_s, u"gpj.\\u202eexe"_s},
        ShownCase{"arabicLetterMark", u"a\u061Cb"_s, u"a\\u061cb"_s},
        ShownCase{"invisibles", u"p\u200Bd\u2060f\u2062.\u2064m\uFEFFd"_s,
                  u"p\\u200bd\\u2060f\\u2062.\\u2064m\\ufeffd"_s},
        ShownCase{"formatCharacters", u"a\u00ADb\u180Ec\uFFF9d"_s, u"a\\xadb\\u180ec\\ufff9d"_s},
        ShownCase{"tagCharacters", u"pdf\U000E0041\U000E007F"_s, u"pdf\\U000e0041\\U000e007f"_s},
        ShownCase{"hangulFillers", u"a\u115Fb\u1160c\u3164d\uFFA0e"_s,
                  u"a\\u115fb\\u1160c\\u3164d\\uffa0e"_s},
        ShownCase{"unassignedAndNoncharacters", u"a\u0378b\uFFFFc\U0010FFFF"_s,
                  u"a\\u0378b\\uffffc\\U0010ffff"_s},
        ShownCase{"joinersKept", u"👩\u200D💻 क्\u200Cष"_s, u"👩\u200D💻 क्\u200Cष"_s},
        ShownCase{"variationSelectorsKept", u"❤\uFE0F 葛\U000E0100"_s, u"❤\uFE0F 葛\U000E0100"_s},
        ShownCase{"longKeepsItsEnds", QString(150, u'a') + QString(150, u'b'),
                  QString(100, u'a') + ellipsis + QString(99, u'b')},
        ShownCase{"anEscapeIsNeverCutInTwo", QString(150, u'a') + QString(100, u'\n'),
                  QString(100, u'a') + ellipsis + QStringLiteral("\\n").repeated(49)},
        ShownCase{"norASurrogatePair", QString(99, u'a') + u"🐦"_s + QString(200, u'b'),
                  QString(99, u'a') + ellipsis + QString(99, u'b')}),
    [](const testing::TestParamInfo<ShownCase> &info) { return info.param.name; });

struct MemberCase
{
    const char *name;
    QString member;
    QString words;
    QString shown;
};

void PrintTo(const MemberCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class AboutMember : public testing::TestWithParam<MemberCase>
{};

TEST_P(AboutMember, NamesTheMemberOnceInTwoHundredCharacters)
{
    const QString shown = ExtractLimits::aboutMember(GetParam().member, GetParam().words);
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_LE(shown.size(), ExtractLimits::shownCharacters);
}

// 4 + 300 + 2 = 306 characters, far past the limit.
const QString longMember = u"top/"_s + QString(300, u'z') + u"/f"_s;

// When the member or its folder appears in the words, the text is kept; otherwise it is put in
// front with a colon. Folder a inside the word Can't does not count. Long members shrink around an
// ellipsis to fit: 14 + 82 + 1 + 82 + 21 = 200 inside the words, 92 + 1 + 91 + 16 = 200 in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutMember,
    testing::Values(
        MemberCase{"inTheWords", u"top/a"_s, u"Can't create 'top/a': No space left"_s,
                   u"Can't create 'top/a': No space left"_s},
        MemberCase{"itsFolderInTheWords", u"top/a/f"_s,
                   u"Failed to create dir 'top/a': File name too long"_s,
                   u"Failed to create dir 'top/a': File name too long"_s},
        MemberCase{"notWithinAWord", u"a/b"_s, u"Can't restore time"_s,
                   u"a/b: Can't restore time"_s},
        MemberCase{"beforeTheWords", u"top/a"_s, u"file too large"_s, u"top/a: file too large"_s},
        MemberCase{"longInTheWords", longMember,
                   u"Can't create '"_s + longMember + u"': File name too long"_s,
                   u"Can't create '"_s + longMember.first(82) + ellipsis + longMember.last(82) +
                       u"': File name too long"_s},
        MemberCase{"longBeforeTheWords", longMember, u"file too large"_s,
                   longMember.first(92) + ellipsis + longMember.last(91) + u": file too large"_s},
        MemberCase{"controlsEscaped", u"top/a\nb"_s, u"Can't create 'top/a\nb'\x1b"_s,
                   u"Can't create 'top/a\\nb'\\x1b"_s}),
    [](const testing::TestParamInfo<MemberCase> &info) { return info.param.name; });

} // namespace
