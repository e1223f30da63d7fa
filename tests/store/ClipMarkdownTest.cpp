/*
 * Pins down, case by case, the Markdown that ClipMarkdown makes for a clip: the headline, the cut
 * first line that text headlines use, the optional body under the headline, and the whole entry
 * with its italic meta line. Each parameterised suite pairs a named input with its exact expected
 * string. The names serve both as gtest test names and as what PrintTo shows on failure. makeClip
 * fixes the creation time so every clip is reproducible, and the meta and entry tests hand entry a
 * finished date string, so the output never depends on the clock or the locale.
 */
#include "store/ClipMarkdown.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a clip with a fixed UTC creation time, so entries built from it never depend on the
// clock; every field other than kind, text and title keeps the Clip default.
Clip makeClip(ClipKind kind, const QString &text, std::optional<QString> title = std::nullopt)
{
    return Clip{.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC),
                .kind = kind,
                .text = text,
                .title = std::move(title)};
}

// One headline expectation; name must be unique and use only letters, digits and underscores,
// because the instantiation's naming lambda hands it to gtest as the test's suffix.
struct HeadlineCase
{
    const char *name;
    Clip clip;
    QString headline;
};

// Found by gtest through argument-dependent lookup, so a failing case prints its name instead of
// the raw bytes of the struct.
void PrintTo(const HeadlineCase &test, std::ostream *out)
{
    *out << test.name;
}

class ClipMarkdownHeadline : public testing::TestWithParam<HeadlineCase>
{};

TEST_P(ClipMarkdownHeadline, FollowsTheRuleOfItsKind)
{
    EXPECT_EQ(ClipMarkdown::headline(GetParam().clip), GetParam().headline);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ClipMarkdownHeadline,
    testing::Values(
        HeadlineCase{"link_without_title_is_its_trimmed_address_twice",
                     makeClip(ClipKind::Url, u"  https://a.example/x \n"_s),
                     u"[https://a.example/x](https://a.example/x)"_s},
        HeadlineCase{"link_with_title",
                     makeClip(ClipKind::Url, u"https://a.example/x"_s, u"Docs"_s),
                     u"[Docs](https://a.example/x)"_s},
        HeadlineCase{"link_escapes_the_label_not_the_address",
                     makeClip(ClipKind::Url, u"https://a.example/?q=[x]"_s),
                     u"[https://a.example/?q=\\[x\\]](https://a.example/?q=[x])"_s},
        HeadlineCase{"link_title_with_brackets",
                     makeClip(ClipKind::Url, u"https://a.example/"_s, u"[Draft] b"_s),
                     u"[\\[Draft\\] b](https://a.example/)"_s},
        HeadlineCase{"json_without_title", makeClip(ClipKind::Json, u"{\"a\": 1}"_s), u"JSON"_s},
        HeadlineCase{"command_without_title", makeClip(ClipKind::Command, u"git status"_s),
                     u"Command"_s},
        HeadlineCase{"code_without_title", makeClip(ClipKind::Code, u"int x;"_s), u"Code"_s},
        HeadlineCase{"code_title_with_brackets",
                     makeClip(ClipKind::Code, u"int x;"_s, u"Sort [fast]"_s), u"Sort \\[fast\\]"_s},
        HeadlineCase{"text_title_wins_over_first_line",
                     makeClip(ClipKind::Text, u"First line\nmore"_s, u"Title"_s), u"Title"_s},
        HeadlineCase{"text_first_line_of_trimmed_text",
                     makeClip(ClipKind::Text, u"\n\n  ## Heading ##  \nmore"_s), u"Heading"_s},
        HeadlineCase{"text_first_line_with_brackets",
                     makeClip(ClipKind::Text, u"see [1] and [2]"_s), u"see \\[1\\] and \\[2\\]"_s},
        HeadlineCase{"image_caption_before_recognised_text",
                     makeClip(ClipKind::Image, u"Screenshot\n\nrecognised words"_s),
                     u"Screenshot"_s},
        HeadlineCase{"files_first_path",
                     makeClip(ClipKind::File, u"/home/ann/a.txt\n/home/ann/b.txt"_s),
                     u"/home/ann/a.txt"_s},
        HeadlineCase{"markdown_heading_without_number_signs",
                     makeClip(ClipKind::Markdown, u"# Notes\n\n- one"_s), u"Notes"_s},
        HeadlineCase{"title_line_feed_is_a_space",
                     makeClip(ClipKind::Text, u"x"_s, u"Two\nlines"_s), u"Two lines"_s},
        HeadlineCase{"title_carriage_return_line_feed_is_one_space",
                     makeClip(ClipKind::Text, u"x"_s, u"Two\r\nlines"_s), u"Two lines"_s},
        HeadlineCase{"title_carriage_return_is_a_space",
                     makeClip(ClipKind::Text, u"x"_s, u"Two\rlines"_s), u"Two lines"_s},
        HeadlineCase{"title_line_and_paragraph_separators_are_spaces",
                     makeClip(ClipKind::Text, u"x"_s, u"a\u2028b\u2029c"_s), u"a b c"_s},
        HeadlineCase{"code_title_over_lines",
                     makeClip(ClipKind::Code, u"int x;"_s, u"Sort\n\nfast"_s), u"Sort  fast"_s},
        HeadlineCase{"link_title_and_address_over_lines",
                     makeClip(ClipKind::Url, u"https://a.example/\nmore"_s, u"Docs\r\nv2"_s),
                     u"[Docs v2](https://a.example/ more)"_s}),
    [](const auto &info) { return std::string(info.param.name); });

struct FirstLineCase
{
    const char *name;
    QString text;
    QString line;
};

void PrintTo(const FirstLineCase &test, std::ostream *out)
{
    *out << test.name;
}

class ClipMarkdownFirstLine : public testing::TestWithParam<FirstLineCase>
{};

// The expected line is compared exactly, so a stray trailing space or a different ellipsis
// character fails the case.
TEST_P(ClipMarkdownFirstLine, IsTrimmedAndCutTo80Characters)
{
    EXPECT_EQ(ClipMarkdown::firstLine(GetParam().text), GetParam().line);
}

// "e" with a combining acute accent, a family of three joined emoji and a flag are each one
// character to the reader but two or more UTF-16 units.
const QString accented = u"e\u0301"_s;
const QString family = u"👩‍👩‍👧"_s;
const QString flag = u"🇳🇴"_s;

// firstLine ends the line at LF, CR LF, CR, U+2028 or U+2029 and strips spaces and number signs
// from both ends only. It then counts user-perceived characters, not UTF-16 units: up to 80 stay,
// and more are cut to 79 plus an ellipsis, so 81 letters give 79 letters and "…", 80 in all. The
// limit applies after trimming, and a cut never splits an accent from its letter or a flag from
// its second half.
INSTANTIATE_TEST_SUITE_P(
    Rules, ClipMarkdownFirstLine,
    testing::Values(
        FirstLineCase{"empty", u""_s, u""_s}, FirstLineCase{"line_feed", u"one\ntwo"_s, u"one"_s},
        FirstLineCase{"carriage_return_line_feed", u"one\r\ntwo"_s, u"one"_s},
        FirstLineCase{"carriage_return", u"one\rtwo"_s, u"one"_s},
        FirstLineCase{"line_separator", u"one\u2028two"_s, u"one"_s},
        FirstLineCase{"paragraph_separator", u"one\u2029two"_s, u"one"_s},
        FirstLineCase{"number_signs_and_spaces_both_ends", u" ## Title ## \nx"_s, u"Title"_s},
        FirstLineCase{"hashtag_loses_its_sign", u"#tag"_s, u"tag"_s},
        FirstLineCase{"number_signs_trimmed_only_at_the_ends", u"C# and F#"_s, u"C# and F"_s},
        FirstLineCase{"eighty_characters_stay", u"a"_s.repeated(80), u"a"_s.repeated(80)},
        FirstLineCase{"eighty_one_characters_are_cut", u"a"_s.repeated(81),
                      u"a"_s.repeated(79) + u"…"_s},
        FirstLineCase{"length_after_trimming", u"# "_s + u"a"_s.repeated(80) + u" #"_s,
                      u"a"_s.repeated(80)},
        FirstLineCase{"combining_accents_count_once", accented.repeated(85),
                      accented.repeated(79) + u"…"_s},
        FirstLineCase{"eighty_emoji_families_stay", family.repeated(80), family.repeated(80)},
        FirstLineCase{"flags_are_cut_whole", flag.repeated(81), flag.repeated(79) + u"…"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// body is nullopt when nothing should follow the headline, which these cases keep apart from an
// empty string.
struct BodyCase
{
    const char *name;
    Clip clip;
    std::optional<QString> body;
};

void PrintTo(const BodyCase &test, std::ostream *out)
{
    *out << test.name;
}

class ClipMarkdownBody : public testing::TestWithParam<BodyCase>
{};

// For Markdown, the first line is dropped, together with the blank or whitespace-only lines after
// it, only when it is a heading whose text equals the headline. Every other heading of signs
// followed by a space moves three levels down, capped at six, so "# a" becomes "#### a", "#### d"
// becomes "###### d" and seven signs also come out as six. A bare "#", "#tag" and an indented
// heading stay as they are, and lines are rejoined with LF.
TEST_P(ClipMarkdownBody, FollowsTheRuleOfItsKind)
{
    EXPECT_EQ(ClipMarkdown::body(GetParam().clip), GetParam().body);
}

// Code, command and JSON come back trimmed inside a fence one backquote longer than the longest
// backquote run in the text, and never shorter than three: a run of five gives a fence of six.
// Plain text that fits on one line is left out when there is no title, since the headline already
// shows it, yet a 100-character line stays whole because its headline is cut at 80.
INSTANTIATE_TEST_SUITE_P(
    Rules, ClipMarkdownBody,
    testing::Values(
        BodyCase{"link_has_none", makeClip(ClipKind::Url, u"https://a.example/\nmore"_s, u"T"_s),
                 std::nullopt},
        BodyCase{"code_is_fenced_trimmed", makeClip(ClipKind::Code, u"\n  int x;\n# y\n\n"_s),
                 u"```\nint x;\n# y\n```"_s},
        BodyCase{"one_line_command_is_fenced", makeClip(ClipKind::Command, u"ls"_s),
                 u"```\nls\n```"_s},
        BodyCase{"short_backquote_runs_keep_three",
                 makeClip(ClipKind::Command, u"echo `date` ``x``"_s),
                 u"```\necho `date` ``x``\n```"_s},
        BodyCase{"code_holding_a_fence_gets_a_longer_one",
                 makeClip(ClipKind::Code, u"```swift\nlet x = 1\n```"_s),
                 u"````\n```swift\nlet x = 1\n```\n````"_s},
        BodyCase{"fence_outgrows_the_longest_run",
                 makeClip(ClipKind::Json, u"{\"a\": \"`````\", \"b\": \"```\"}"_s),
                 u"``````\n{\"a\": \"`````\", \"b\": \"```\"}\n``````"_s},
        BodyCase{"one_line_text_without_title_has_none",
                 makeClip(ClipKind::Text, u"  Twenty chars exactly \n"_s), std::nullopt},
        BodyCase{"one_line_text_with_title_keeps_it",
                 makeClip(ClipKind::Text, u"Twenty chars exactly"_s, u"T"_s),
                 u"Twenty chars exactly"_s},
        BodyCase{"long_line_without_title_is_kept_whole",
                 makeClip(ClipKind::Text, u"a"_s.repeated(100)), u"a"_s.repeated(100)},
        BodyCase{"heading_line_that_is_the_headline_leaves_nothing",
                 makeClip(ClipKind::Markdown, u"# Hello #"_s), std::nullopt},
        BodyCase{"heading_equal_to_title_and_blank_lines_dropped",
                 makeClip(ClipKind::Markdown, u"# Plan\n\n \t\n## Steps\nGo"_s, u"Plan"_s),
                 u"##### Steps\nGo"_s},
        BodyCase{"heading_equal_to_first_line_dropped",
                 makeClip(ClipKind::Markdown, u"## Plan\n\nGo"_s), u"Go"_s},
        BodyCase{"heading_other_than_title_is_demoted",
                 makeClip(ClipKind::Markdown, u"# Plan\nGo"_s, u"Other"_s), u"#### Plan\nGo"_s},
        BodyCase{"plain_line_equal_to_title_stays",
                 makeClip(ClipKind::Text, u"Plan\nGo"_s, u"Plan"_s), u"Plan\nGo"_s},
        BodyCase{"only_the_first_line_is_compared",
                 makeClip(ClipKind::Markdown, u"Intro\n# Plan\nGo"_s, u"Plan"_s),
                 u"Intro\n#### Plan\nGo"_s},
        BodyCase{"headings_demoted_by_three_down_to_six",
                 makeClip(ClipKind::Markdown,
                          u"x\n# a\n## b\n### c\n#### d\n####### g\n#\n#tag\n ## indented"_s,
                          u"T"_s),
                 u"x\n#### a\n##### b\n###### c\n###### d\n###### g\n#\n#tag\n ## indented"_s},
        BodyCase{"lines_joined_with_line_feeds", makeClip(ClipKind::Text, u"a\r\nb\rc"_s, u"T"_s),
                 u"a\nb\nc"_s},
        BodyCase{"several_lines_without_title", makeClip(ClipKind::Text, u"First\n\nSecond"_s),
                 u"First\n\nSecond"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Passed to entry as the finished date text, so the expected meta line is built from this same
// string; the character before AM is a narrow no-break space.
const QString created = u"Mar 1, 2026, 9:30\u202FAM"_s;

// Returns the meta line, the third line of an entry after the headline and a blank line; value(2)
// yields an empty string instead of failing when the entry has fewer lines.
QString metaLine(const Clip &clip)
{
    return ClipMarkdown::entry(clip, created).split(u'\n').value(2);
}

struct MetaCase
{
    const char *name;
    QStringList tags;
    // When set, even to an empty list, it replaces tags in the meta line; nullopt lets the
    // server's tags show.
    std::optional<QStringList> userTags;
    std::optional<int> readingValue;
    QString meta;
};

void PrintTo(const MetaCase &test, std::ostream *out)
{
    *out << test.name;
}

class ClipMarkdownMeta : public testing::TestWithParam<MetaCase>
{};

TEST_P(ClipMarkdownMeta, ListsDateTagsAndStars)
{
    Clip clip = makeClip(ClipKind::Text, u"A note"_s);
    clip.tags = GetParam().tags;
    clip.userTags = GetParam().userTags;
    clip.readingValue = GetParam().readingValue;
    EXPECT_EQ(metaLine(clip), u'*' + created + GetParam().meta + u'*');
}

const QStringList serverTags{u"from server"_s};

// The meta line is the date followed by items joined with " · ": first the tags, each with spaces
// turned to underscores and a leading number sign, then one star per reading value, capped at
// five. A value of zero or below still adds the separator with no stars, while an empty user tag
// list adds no tag item at all.
INSTANTIATE_TEST_SUITE_P(
    Items, ClipMarkdownMeta,
    testing::Values(
        MetaCase{"date_only", {}, std::nullopt, std::nullopt, u""_s},
        MetaCase{"server_tags_with_spaces", serverTags, std::nullopt, std::nullopt,
                 u" · #from_server"_s},
        MetaCase{"user_tags_win", serverTags, QStringList{u"a b c"_s, u"d"_s}, std::nullopt,
                 u" · #a_b_c #d"_s},
        MetaCase{"user_tags_set_but_empty", serverTags, QStringList{}, std::nullopt, u""_s},
        MetaCase{"three_stars", {}, std::nullopt, 3, u" · ★★★"_s},
        MetaCase{"five_stars", {}, std::nullopt, 5, u" · ★★★★★"_s},
        MetaCase{"zero_is_an_empty_item", {}, std::nullopt, 0, u" · "_s},
        MetaCase{"above_five_gives_five", {}, std::nullopt, 100, u" · ★★★★★"_s},
        MetaCase{"negative_is_an_empty_item", {}, std::nullopt, -1, u" · "_s},
        MetaCase{"tags_before_stars", serverTags, std::nullopt, 2, u" · #from_server · ★★"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// An entry is the level-three headline, then the italic meta line, the summary as a quote, the key
// points as a list, the body and the note. These parts are separated by blank lines and end in one
// line feed. Here the title equals the first heading, so the body starts at the demoted "##
// Steps".
TEST(ClipMarkdownEntry, JoinsItsPartsInOrderWithEmptyLines)
{
    Clip clip = makeClip(ClipKind::Markdown, u"# Plan\n\n## Steps\nGo"_s, u"Plan"_s);
    clip.summary = u"Short."_s;
    clip.keyPoints = QStringList{u"One"_s, u"Two"_s};
    clip.note = u"Mine."_s;

    EXPECT_EQ(ClipMarkdown::entry(clip, created),
              u"### Plan\n\n*"_s + created +
                  u"*\n\n> Short.\n\n- One\n- Two\n\n##### Steps\nGo\n\n**Note:** Mine.\n"_s);
}

// Empty summary, key points and note add neither text nor a blank line, and a one-line text
// without a title has no body, so only the headline and meta remain.
TEST(ClipMarkdownEntry, LeavesOutEmptySummaryKeyPointsAndNote)
{
    Clip clip = makeClip(ClipKind::Text, u"A note"_s);
    clip.summary = u""_s;
    clip.keyPoints = QStringList{};
    clip.note = u""_s;

    EXPECT_EQ(ClipMarkdown::entry(clip, created), u"### A note\n\n*"_s + created + u"*\n"_s);
}

} // namespace
