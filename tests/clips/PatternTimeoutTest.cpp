/*
 * Tests the time limits on pattern matching shared by the kind and secret detectors. A
 * PatternTimeouts object is passed through each detection and collects the names of rules whose
 * search ran out of time. A timed-out kind rule counts as not matching, while a timed-out secret
 * rule keeps the clip local. The cases check that large ordinary and crafted texts finish in time,
 * and how the display helpers behave on a time-out. A last case checks that the rewritten
 * line-start white space matches the same texts as \s*.
 */
#include "base/BoundedPattern.h"
#include "base/PatternTimeouts.h"
#include "clips/Intake.h"
#include "clips/KindDetector.h"
#include "clips/SensitiveDetector.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Repeats unit enough times and cuts the result to exactly length characters, so a size need not
// be a multiple of the unit.
QString repeated(const QString &unit, qsizetype length)
{
    return unit.repeated(length / unit.size() + 1).left(length);
}

QString prose(qsizetype length)
{
    return repeated(u"The river bends past the mill, where the old road meets the bridge. "
                    "Nobody remembers when it was built, or why.\n\n"_s,
                    length);
}

QString source(qsizetype length)
{
    return repeated(u"#include <vector>\n\nint weigh(const std::vector<int> &items) {\n"
                    "    if (items.empty())\n        return 0; // nothing && nobody\n"
                    "    return items.front() => 1;\n}\n"_s,
                    length);
}

struct Classified
{
    ClipKind kind;
    std::optional<SensitiveReason> reason;
    QStringList timeouts;
};

// Runs both detectors with one shared collector, so timeouts lists rule names from either
// detector.
Classified classify(const QString &text)
{
    PatternTimeouts timeouts;
    const ClipKind kind = KindDetector::detect(text, timeouts);
    const auto reason = SensitiveDetector::detect(text, {}, timeouts);
    return {kind, reason, timeouts.rules()};
}

TEST(PatternTimeouts, LargeOrdinaryTextsNeverReachTheLimit)
{
    // The cases cover about a million characters of prose and of source code, and a run of 48,000
    // empty lines between two letters.
    const struct
    {
        const char *name;
        QString text;
        ClipKind kind;
    } cases[] = {
        {"1 MB of prose", prose(1'000'000), ClipKind::Text},
        {"1 MB of source", source(1'000'000), ClipKind::Code},
        {"blank-line runs", u"a"_s + QString(48'000, u'\n') + u"b"_s, ClipKind::Text},
    };
    for (const auto &test : cases) {
        const Classified result = classify(test.text);
        EXPECT_EQ(result.kind, test.kind) << test.name;
        EXPECT_EQ(result.reason, std::nullopt) << test.name;
        EXPECT_TRUE(result.timeouts.isEmpty())
            << test.name << ": " << qPrintable(result.timeouts.join(u','));
    }
}

TEST(PatternTimeouts, CraftedQuadraticInputsFinishWithoutTimeOut)
{
    for (const QString &unit : {u"<a\n"_s, u"[x "_s}) {
        // Lines of an unclosed tag start, or runs of an unclosed bracket, must still finish in
        // time and come out as text.
        const Classified result = classify(repeated(unit, 48'000));
        EXPECT_EQ(result.kind, ClipKind::Text);
        EXPECT_TRUE(result.timeouts.isEmpty()) << qPrintable(result.timeouts.join(u','));
    }
}

TEST(PatternTimeouts, KindRuleThatTimesOutCountsAsNotMatching)
{
    // Every line start searches on to the one ">" at the end.
    const Classified result = classify(repeated(u"<a\n"_s, 48'000) + u">x"_s);
    // Only the tag rule times out here, and because it counts as not matching, the text stays Text
    // rather than Code.
    EXPECT_EQ(result.kind, ClipKind::Text);
    EXPECT_EQ(result.timeouts, QStringList{u"kind.code.tag"_s});
    EXPECT_EQ(result.reason, std::nullopt);
}

QStringList capturedWarnings;

// Records warnings only, so the test can count the time-out lines Intake writes.
void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        capturedWarnings.append(message);
}

TEST(PatternTimeouts, SecretRuleThatTimesOutKeepsTheClipLocalAndLogsOnce)
{
    capturedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    // 10,000 characters of repeated TOKEN, then 16,000 lines of "<a" and a final ">", make both a
    // secret rule and the code tag rule run out of time.
    const CopyEvent event{.text =
                              repeated(u"TOKEN"_s, 10'000) + u"\n<a\n"_s.repeated(16'000) + u">x"_s,
                          .sourceURL = u"https://example.org"_s,
                          .at = QDateTime::currentDateTimeUtc()};
    const std::optional<Clip> clip = Intake::clip(event);
    qInstallMessageHandler(previous);

    ASSERT_TRUE(clip);
    // The timed-out secret rule is taken as a hit: the clip is marked ApiKey, kept local and
    // stripped of its page.
    EXPECT_EQ(clip->sensitive, SensitiveReason::ApiKey);
    EXPECT_EQ(clip->aiState, AIState::LocalOnly);
    EXPECT_EQ(clip->sourceURL, std::nullopt);
    // Both timed-out rule names arrive in a single warning line, not one line per rule.
    ASSERT_EQ(capturedWarnings.size(), 1);
    EXPECT_TRUE(capturedWarnings[0].contains(u"secret.apiKey.environment"_s));
    EXPECT_TRUE(capturedWarnings[0].contains(u"kind.code.tag"_s));
}

TEST(PatternTimeouts, DisplayFormsKeepWhatTheyHadWhenTimeRunsOut)
{
    // Matches at the start, then backtracking without end on the run of "a"s.
    const BoundedPattern pattern(u"display.test"_s, uR"(x|(a+)+b)");
    const QString subject = u"x "_s + QString(40, u'a') + u"c"_s;

    PatternTimeouts timeouts;
    // Short subjects finish normally: "aac" gives no match, "y x" gives "x", and nothing is
    // recorded.
    EXPECT_EQ(pattern.search(u"aac"_s, timeouts), BoundedPattern::Outcome::NoMatch);
    EXPECT_EQ(pattern.firstMatch(u"y x"_s, timeouts).matched, u"x"_s);
    EXPECT_TRUE(timeouts.rules().isEmpty());

    // matches() takes no collector; when time runs out it returns the matches found so far.
    const QList<BoundedPattern::Match> found = pattern.matches(subject);
    ASSERT_EQ(found.size(), 1) << "the match before the time-out is kept";
    EXPECT_EQ(found[0].whole, u"x"_s);
    // Group 1 took no part in the x branch, so it is absent rather than empty.
    EXPECT_EQ(found[0].groups, (QList<std::optional<QString>>{std::nullopt}));
    // On a time-out, replaceAll returns the subject unchanged rather than partly replaced.
    EXPECT_EQ(pattern.replaceAll(subject, u"y"_s), subject) << "nothing half replaced";
    // $1 for a group that took no part expands to nothing, so each x becomes "[]".
    EXPECT_EQ(pattern.replaceAll(u"x x"_s, u"[$1]"_s), u"[] []"_s);
}

// The detectors match leading white space of a line as [\t\p{Zs}]* instead of \s*.
// The claim is that this finds a match in exactly the same texts.
TEST(PatternRewrites, LineStartWhiteSpaceMatchesTheSameTexts)
{
    // Each case pairs a pattern with its rewrite and a small alphabet of the characters that
    // pattern reacts to.
    const struct
    {
        std::u16string_view original;
        std::u16string_view rewritten;
        const char16_t *alphabet;
    } cases[] = {
        {uR"(^\s*(import|if)\b)", uR"(^[\t\p{Zs}]*(import|if)\b)", u"ifx"},
        {uR"(^\s*</?[a-z][\w-]*[^>]*>\s*$)", uR"(^[\t\p{Zs}]*</?[a-z][\w-]*[^>]*>\s*$)", u"<>/a"},
        {uR"(^\s*[-*]\s+\S)", uR"(^[\t\p{Zs}]*[-*]\s+\S)", u"-*x"},
        {uR"(^\s*(?:export\s+)?(?=[A-Z])[A-Z0-9_]*KEY\s*[=:]\s*[^\s"'#$<{][^\s"'#]{1,})",
         uR"(^[\t\p{Zs}]*(?:export\s+)?(?=[A-Z])[A-Z0-9_]*KEY\s*[=:]\s*[^\s"'#$<{][^\s"'#]{1,})",
         u"KEY=v$"},
    };
    // Mixes in line breaks and other white space that \s matches but the [\t\p{Zs}] class leaves
    // out, so any difference between the two forms gets a chance to show.
    const QString whiteSpace = u" \t\n\r\f\v\u0085\u00A0\u2028\u2029"_s;
    // A fixed seed makes the samples, and any failure, repeat on every run.
    std::mt19937 random(20261212);
    for (const auto &test : cases) {
        const BoundedPattern original(u"original"_s, test.original,
                                      BoundedPattern::Option::MultiLine);
        const BoundedPattern rewritten(u"rewritten"_s, test.rewritten,
                                       BoundedPattern::Option::MultiLine);
        const QString letters = whiteSpace + QString::fromUtf16(test.alphabet);
        std::uniform_int_distribution<qsizetype> pick(0, letters.size() - 1);
        // Each text is 0 to 10 characters long, and each pattern gets 20,000 samples.
        std::uniform_int_distribution<int> length(0, 10);
        for (int sample = 0; sample < 20'000; ++sample) {
            QString text;
            for (int i = length(random); i > 0; --i)
                text.append(letters[pick(random)]);
            PatternTimeouts timeouts;
            // Stops at the first disagreement and prints the pattern and the text percent-encoded,
            // so the white space is visible.
            ASSERT_EQ(original.search(text, timeouts), rewritten.search(text, timeouts))
                << qPrintable(QString::fromUtf16(test.original.data(), test.original.size()))
                << " on " << qPrintable(text.toUtf8().toPercentEncoding());
        }
    }
}

} // namespace
