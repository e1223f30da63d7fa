/*
 * Checks the pure rules behind the reader through table-driven cases, each printed on failure. The
 * rules cover which links are refused, which links may open in the browser, reading progress, the
 * header text and title, and how long markdown is cut short. Each case goes through the rule as a
 * single call with no window or event loop, so the tests show exactly what each rule returns at
 * its edges.
 */
#include "ui/reader/model/ReaderRules.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Wraps text as a URL-kind clip, leaving every other field at its default.
Clip link(const QString &text)
{
    return Clip{.kind = ClipKind::Url, .text = text};
}

TEST(ReaderRules, TurnsAwayListedHostsAndTheirSubdomainsOnly)
{
    // Listed hosts match in any letter case and with any subdomain. A host that only contains or
    // starts with a listed name does not match, and neither does a mailto address that merely
    // names the domain after the at sign.
    const std::pair<const char *, bool> cases[] = {
        {"https://reddit.com/r/x", true},
        {"https://www.REDDIT.com/r/x", true},
        {"http://old.reddit.com", true},
        {"https://redd.it/abc", true},
        {"https://notreddit.com/r/x", false},
        {"https://reddit.com.evil.net/", false},
        {"https://redd.it.example.org", false},
        {"https://example.com", false},
        {"not an address", false},
        {"mailto:a@reddit.com", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ReaderRules::turnsServersAway(ReaderRules::urlOf(link(text))), expected) << text;
    // With no URL at all, the rule refuses nothing.
    EXPECT_FALSE(ReaderRules::turnsServersAway(std::nullopt));
}

TEST(ReaderRules, OffersTheBrowserOnlyWebAddressesOfOpenClips)
{
    // Surrounding whitespace is trimmed before the scheme is checked, and only http and https are
    // offered.
    const std::pair<const char *, bool> cases[] = {
        {" https://example.com/a \n", true}, {"http://example.com", true},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
        {"ftp://example.com/x", false},      {"just words", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ReaderRules::browserUrl(link(text)).has_value(), expected) << text;
    Clip secret = link("https://example.com/reset?token=1");
    // A clip marked sensitive is never offered, even when its address would otherwise pass.
    secret.sensitive = SensitiveReason::PasswordLike;
    EXPECT_FALSE(ReaderRules::browserUrl(secret));
}

TEST(ReaderRules, MeasuresProgress)
{
    // The value is clamped into 0..1, and a maximum of zero or below counts as fully read. For
    // example, 920/1000 gives 0.92, 1200/1000 gives 1 and -3/10 gives 0.
    const std::tuple<int, int, double> cases[] = {
        {0, 0, 1}, {5, -1, 1}, {0, 1000, 0}, {920, 1000, 0.92}, {1200, 1000, 1}, {-3, 10, 0},
    };
    for (const auto &[value, maximum, expected] : cases)
        EXPECT_DOUBLE_EQ(ReaderRules::progress(value, maximum), expected)
            << value << "/" << maximum;
    // Together these two checks pin readShare to at least 0.92 and below 0.921, since 920/1000
    // does not pass it and 921/1000 does.
    EXPECT_FALSE(ReaderRules::progress(920, 1000) > ReaderRules::readShare);
    EXPECT_TRUE(ReaderRules::progress(921, 1000) > ReaderRules::readShare);
}

TEST(ReaderRules, WritesTheHeaderFromTheClipAndTheArticle)
{
    Clip clip = link("https://www.example.com/birds");
    clip.readingMinutes = 4;
    EXPECT_EQ(ReaderRules::metaLine(clip, std::nullopt), u"example.com · 4 min read");
    EXPECT_EQ(ReaderRules::title(clip, std::nullopt), u"example.com/birds");
    clip.site = QStringLiteral("Birds Weekly");
    clip.title = QStringLiteral("Filed title");
    const Article article{
        .title = QStringLiteral("Kestrels"), .byline = QStringLiteral("Ann Moss"), .minutes = 7};
    // With an article, the clip's site, the article's byline and the article's minutes are joined
    // by middle dots.
    EXPECT_EQ(ReaderRules::metaLine(clip, article), u"Birds Weekly · Ann Moss · 7 min read");
    EXPECT_EQ(ReaderRules::title(clip, article), u"Kestrels");
    EXPECT_EQ(ReaderRules::dropTitle(clip, article), u"Kestrels");
    // An article with an empty title falls back to the clip's filed title.
    EXPECT_EQ(ReaderRules::dropTitle(clip, Article{}), u"Filed title");

    // Once the clip is sensitive, the meta line goes blank and the title becomes the reason's
    // label instead of any article text.
    clip.sensitive = SensitiveReason::ApiKey;
    EXPECT_EQ(ReaderRules::metaLine(clip, article), QString());
    EXPECT_EQ(ReaderRules::title(clip, article), u"API key");
}

TEST(ReaderRules, BoundsTheMarkdownAtALineBreakThatKeepsHalfElseAtACharacter)
{
    // The limit counts UTF-8 bytes, and a cut never splits a character. Example: "éé" with limit 3
    // keeps "é", because the second é would need bytes 3 and 4. The text is cut at the last line
    // break only if that keeps at least half the limit. In "abcde\nfghijkl" with limit 10 the
    // break sits at 5, so "abcde" is kept. In "abcd\nefghijkl" the break sits at 4, below 5, so
    // the cut falls at byte 10. The code-block case keeps 30 characters because its last break
    // sits at 11, below 15.
    const std::tuple<QString, qsizetype, QString> cases[] = {
        {"short\ntext", 100, "short\ntext"},
        {"one\ntwo\nthree", 9, "one\ntwo"},
        {"ééé\nb", 6, "ééé"},
        {"abcde\nfghijkl", 10, "abcde"},
        {"abcd\nefghijkl", 10, "abcd\nefghi"},
        {"ab\n😀😀", 7, "ab\n😀"},
        {"# Setup\n```\n" + QString(40, u'x') + "\n```", 30, "# Setup\n```\n" + QString(18, u'x')},
        {"no break at all", 4, "no b"},
        {"éé", 3, "é"},
        {"ab😀😀", 5, "ab"},
        {"ab😀😀", 6, "ab😀"},
    };
    for (const auto &[text, limit, expected] : cases)
        EXPECT_EQ(ReaderRules::bounded(text, limit), expected) << text.toStdString();
}

} // namespace
