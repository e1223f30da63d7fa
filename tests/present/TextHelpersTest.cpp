#include "present/TextHelpers.h"

#include "PresentFixtures.h"
#include "base/TextLength.h"
#include "common/QtPrinters.h"
#include "present/ClipDisplay.h"

#include <gtest/gtest.h>

namespace {

using TextCase = std::pair<const char *, const char *>;

TEST(TextHelpers, FirstLineTakesTheTrimmedFirstLine)
{
    const TextCase cases[] = {
        {"  hello world  \nsecond", "hello world"},
        {"\n\n \tfirst\t \r\nsecond", "first"},
        {"one\r\ntwo", "one"},
        {"a\rb", "a\rb"}, // a carriage return alone does not break the line
        {"漢字かな交じり文\n二行目", "漢字かな交じり文"},
        {"👩‍👩‍👧 family\r\n", "👩‍👩‍👧 family"},
        {"only", "only"},
        {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ClipDisplay::firstLine(QString::fromUtf8(text)), QString::fromUtf8(expected))
            << text;
}

// A pasted log of one long line: the line is read up to the limit and never ends in half a
// surrogate pair.
TEST(TextHelpers, FirstLineOfAHugeLineStopsAtTheLimit)
{
    const qsizetype limit = ClipDisplay::lineLimit;
    const QString log = QString(limit * 4, u'x') + QStringLiteral("\nsecond");
    EXPECT_EQ(ClipDisplay::firstLine(log), QString(limit, u'x'));
    const QString emoji = QString(limit - 1, u'x') + QStringLiteral("😀") + QString(10, u'y');
    EXPECT_EQ(ClipDisplay::firstLine(emoji), QString(limit - 1, u'x'));
}

TEST(TextHelpers, BareUrlDropsSchemeAndWww)
{
    const TextCase cases[] = {
        {"  https://www.example.com/post\nsecond line", "example.com/post"},
        {"http://www.example.com", "example.com"},
        {"www.example.com", "example.com"},
        {"https://例子.测试/路径\r\n", "例子.测试/路径"},
        {"ftp://www.example.com", "ftp://www.example.com"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ClipDisplay::bareURL(QString::fromUtf8(text)), QString::fromUtf8(expected))
            << text;
}

TEST(TextHelpers, HostOfALink)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"https://www.github.com/a/b", QStringLiteral("github.com")},
        {" \nhttps://user@www.Example.COM:8080/x\n", QStringLiteral("Example.COM")},
        {"https://user:pass@GitHub.com?q=a@b", QStringLiteral("GitHub.com")},
        {"http://WWW.Example.com#top", QStringLiteral("WWW.Example.com")},
        {"http://[::1]:8080/", QStringLiteral("::1")},
        {"https://例子.测试/路径", QStringLiteral("xn--fsqu00a.xn--0zwm56d")},
        {"example.com", std::nullopt},
        {"mailto:ada@example.com", std::nullopt},
        {"not a link", std::nullopt},
        {"https://example.com\nhttps://second.example", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ClipDisplay::host(QString::fromUtf8(text)), expected) << text;
}

TEST(TextHelpers, PlainTakesOutMarkdown)
{
    const TextCase cases[] = {
        {"- [x] **Done** see [docs](x)", "Done see docs"},
        {"snake_case_name", "snake_case_name"},
        {"#### Four hashes", "#### Four hashes"},
        {"### Three", "Three"},
        {"  > *quoted* text", "quoted text"},
        {"- [ ] item with `code`", "item with code"},
        {"- [X] _emph_ and __strong__", "emph and strong"},
        {"* star item", "star item"},
        {"中文 *强调* 😀", "中文 强调 😀"},
        {"2*3*4", "2*3*4"},
        {"[链接](https://example.com) 后", "链接 后"},
        {"# ", "#"}, // trimmed before the prefixes are tried
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(ClipDisplay::plain(QString::fromUtf8(line)), QString::fromUtf8(expected)) << line;
}

TEST(TextHelpers, FirstMeaningfulLineSkipsCommentsShebangsAndBraces)
{
    const TextCase cases[] = {
        {"#!/bin/sh\n// note\n{\necho hi", "echo hi"},
        {"/* c */\n  }\n\tlet x = 1;\t", "let x = 1;"},
        {"{\r\n  \"a\": 1\r\n}", "\"a\": 1"},
        {"// only\n# comment", "# comment"},
        {"// a\n// b", "// a"},
        {"\n\n  打印(\"你好\")", "打印(\"你好\")"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ClipDisplay::firstMeaningfulLine(QString::fromUtf8(text)),
                  QString::fromUtf8(expected))
            << text;
}

TEST(TextHelpers, SecretTitlesNameTheSecretNotItsContent)
{
    const QString messages = QStringLiteral("Messages");
    const std::tuple<SensitiveReason, std::optional<QString>, const char *> cases[] = {
        {SensitiveReason::ApiKey, std::nullopt, "API key"},
        {SensitiveReason::ApiKey, messages, "API key"},
        {SensitiveReason::PrivateKey, messages, "Private key"},
        {SensitiveReason::Otp, std::nullopt, "One-time code"},
        {SensitiveReason::Otp, messages, "Code from Messages"},
        {SensitiveReason::CardNumber, messages, "Card number"},
        {SensitiveReason::CnID, messages, "ID number"},
        {SensitiveReason::Concealed, std::nullopt, "Password"},
        {SensitiveReason::Concealed, messages, "Password from Messages"},
        {SensitiveReason::PasswordLike, std::nullopt, "Password"},
        {SensitiveReason::PasswordLike, messages, "Password from Messages"},
    };
    for (const auto &[reason, source, expected] : cases)
        EXPECT_EQ(ClipDisplay::secretTitle(reason, source), QString::fromUtf8(expected))
            << rawText(reason).toStdString();
}

TEST(TextHelpers, ShortTimeAcrossMinuteHourDayWeekAndYear)
{
    const QDateTime now = testNow(); // Wednesday 12 March 2025, 12:00
    const auto at = [](int month, int day, int hour, int minute, int year = 2025) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
    };
    const std::pair<QDateTime, const char *> cases[] = {
        {now.addSecs(30), "now"},       {now.addSecs(-59), "now"},
        {now.addSecs(-60), "1 min"},    {now.addSecs(-3599), "59 min"},
        {now.addSecs(-3600), "1 h"},    {now.addSecs(-90 * 60), "1 h"},
        {at(3, 12, 0, 1), "11 h"},      {at(3, 11, 23, 59), "Yesterday"},
        {at(3, 11, 0, 0), "Yesterday"}, {at(3, 10, 23, 59), "Mon"},
        {at(3, 6, 12, 1), "Thu"},   // 5 days 23:59 ago
        {at(3, 6, 12, 0), "Mar 6"}, // six days ago
        {at(1, 1, 0, 0), "Jan 1"},      {at(12, 31, 23, 59, 2024), "Dec 31, 2024"},
    };
    for (const auto &[date, expected] : cases)
        EXPECT_EQ(ClipDisplay::shortTime(date, now, usEnglish()), QString::fromUtf8(expected))
            << date.toString(Qt::ISODate).toStdString();
}

TEST(TextHelpers, ShortTimeCountsDaysInTheCalendarsTimeZoneAndWritesItsLocale)
{
    const QDateTime now = testNow(); // 21:00 in Tokyo
    const QDateTime lastNight = QDateTime(QDate(2025, 3, 11), QTime(16, 0), QTimeZone::utc());
    EXPECT_EQ(ClipDisplay::shortTime(lastNight, now, usEnglish()), u"Yesterday");
    EXPECT_EQ(ClipDisplay::shortTime(lastNight, now, usEnglish(QTimeZone("Asia/Tokyo"))), u"20 h");

    const DisplayCalendar german{QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc()};
    EXPECT_EQ(ClipDisplay::shortTime(now.addDays(-2), now, german), u"Mo");
    EXPECT_EQ(ClipDisplay::shortTime(now.addDays(-20), now, german), u"20. Feb.");
}

TEST(TextHelpers, LocalOnlyIsAnImageOrFileOnNoShelf)
{
    Clip image = clipOf(ClipKind::Image, QStringLiteral("Image · 10×10"));
    EXPECT_TRUE(ClipDisplay::localOnly(image));
    image.collection = Collection::Ideas;
    EXPECT_FALSE(ClipDisplay::localOnly(image));

    Clip file = clipOf(ClipKind::File, QStringLiteral("/tmp/a"));
    EXPECT_TRUE(ClipDisplay::localOnly(file));
    file.userCollection = Collection::Tools;
    EXPECT_FALSE(ClipDisplay::localOnly(file));

    EXPECT_FALSE(ClipDisplay::localOnly(clipOf(ClipKind::Text, QStringLiteral("x"))));
}

TEST(TextHelpers, LinesBreakAtLineFeedsAndCrLfPairs)
{
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc\r\n"), Qt::KeepEmptyParts),
              QStringList({"a", "b", "c", ""}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\n\nb\r"), Qt::SkipEmptyParts),
              QStringList({"a", "b\r"}));
}

TEST(TextHelpers, CharactersAreGraphemeClusters)
{
    const std::pair<const char *, qsizetype> cases[] = {
        {"", 0},          {"abc", 3}, {"a\r\nb", 3}, {"漢字", 2}, {"👩‍👩‍👧", 1},
        {"👍🏽!", 2}, {"é", 1}, // e with a combining acute accent
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(characterCount(QString::fromUtf8(text)), expected) << text;
}

// Read from a prefix when it can: the answer is the whole count's all the same.
TEST(TextHelpers, MoreCharactersThanMatchesTheWholeCount)
{
    const QString family = QString::fromUtf8("👩‍👩‍👧");
    const QString accent = QString::fromUtf8("é");
    struct Case
    {
        QString text;
        qsizetype count;
    };
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 2},
        {QStringLiteral("abc"), 3},
        {family.repeated(3), 2},
        {family.repeated(3), 3},
        {QString(5000, u'a'), 159},
        {family.repeated(1000), 159},
        {family.repeated(159), 159},
        {family.repeated(160), 159},
        // One letter with more combining marks than the prefix holds, then a few letters.
        {u'e' + QString(3000, QChar(0x0301)) + QStringLiteral("bcd"), 3},
        {u'e' + QString(3000, QChar(0x0301)) + QStringLiteral("bcd"), 4},
        {accent.repeated(200), 159},
    };
    for (const Case &sample : cases)
        EXPECT_EQ(hasMoreCharactersThan(sample.text, sample.count),
                  characterCount(sample.text) > sample.count)
            << sample.text.left(12).toStdString() << " " << sample.count;
}

TEST(TextHelpers, FirstCharactersNeverCutsACharacter)
{
    const struct
    {
        const char *text;
        qsizetype count;
        const char *first;
    } cases[] = {
        {"", 3, ""},
        {"abc", 0, ""},
        {"abc", 3, "abc"},
        {"abc", 5, "abc"},
        {"e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301"},
        {"👍🏽👩‍👩‍👧!", 2, "👍🏽👩‍👩‍👧"},
        {"a\r\nb", 2, "a\r\n"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(firstCharacters(QString::fromUtf8(test.text), test.count),
                  QString::fromUtf8(test.first))
            << test.text << " " << test.count;
}

} // namespace
