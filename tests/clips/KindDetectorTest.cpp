/*
 * Runs KindDetector::detect over a table of short texts, each paired with the kind the first
 * matching rule should give. Every case also checks that no pattern timed out on these small
 * inputs. Kinds are compared as rawText strings so that a failure prints readable names. The rows
 * mark the edges of each rule: a link is trimmed but must be one line with a scheme, a command may
 * span five lines but not six, and prose holding an ideograph stays text unless another code or
 * Markdown hint appears.
 */
#include "clips/KindDetector.h"

#include "base/PatternTimeouts.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row: a name that PrintTo shows, the copied text and the expected kind.
struct KindCase
{
    const char *name;
    QString text;
    ClipKind kind;
};

void PrintTo(const KindCase &test, std::ostream *out)
{
    *out << test.name;
}

class KindDetection : public testing::TestWithParam<KindCase>
{};

TEST_P(KindDetection, GivesTheFirstMatchingKind)
{
    // A fresh collector for each case, so any rule name it holds afterwards comes from this text
    // alone.
    PatternTimeouts timeouts;
    // Comparing the rawText strings lets GoogleTest print both kinds readably on a mismatch.
    EXPECT_EQ(rawText(KindDetector::detect(GetParam().text, timeouts)), rawText(GetParam().kind));
    EXPECT_TRUE(timeouts.rules().isEmpty());
}

// Edges the rows pin: eight digits are still a number, but a six-digit dash form is not a phone. A
// phone with too many digits falls to text. Braces that fail to parse as JSON become code. A
// program name alone, or a longer word that starts with it, is not a command. A keyword line is
// prose if it ends in a full stop or holds an ideograph. A lone Markdown link is text, and code
// hints outrank Markdown ones.
INSTANTIATE_TEST_SUITE_P(
    Rules, KindDetection,
    testing::Values(
        KindCase{"empty", u""_s, ClipKind::Text},
        KindCase{"only white space", u"  \n\t "_s, ClipKind::Text},
        KindCase{"link trimmed", u"  https://example.org/a?b=c \n"_s, ClipKind::Url},
        KindCase{"link upper-case scheme", u"HTTPS://EXAMPLE.ORG"_s, ClipKind::Url},
        KindCase{"link with a second line", u"https://example.org\nmore"_s, ClipKind::Text},
        KindCase{"link without scheme", u"example.org/a"_s, ClipKind::Text},
        KindCase{"e-mail", u"ann@example.org"_s, ClipKind::Email},
        KindCase{"e-mail upper-case domain", u"ANN@EXAMPLE.ORG"_s, ClipKind::Email},
        KindCase{"e-mail needs a top-level name", u"ann@example.c"_s, ClipKind::Text},
        KindCase{"hex colour upper-case", u"#ABC"_s, ClipKind::Color},
        KindCase{"hex colour eight digits", u"#11223344"_s, ClipKind::Color},
        KindCase{"two hex digits", u"#12"_s, ClipKind::Text},
        KindCase{"rgba", u"rgba(10, 20, 30, 0.5)"_s, ClipKind::Color},
        KindCase{"hsl", u"hsl(120deg 50% 50%)"_s, ClipKind::Color},
        KindCase{"oklch", u"oklch(70% 0.1 120 / 50%)"_s, ClipKind::Color},
        KindCase{"percentage", u"42%"_s, ClipKind::Number},
        KindCase{"negative", u"-7"_s, ClipKind::Number},
        KindCase{"grouped decimal", u"1,234.5"_s, ClipKind::Number},
        KindCase{"eight digits are a number", u"12345678"_s, ClipKind::Number},
        KindCase{"phone", u"+1 (555) 123-4567"_s, ClipKind::Phone},
        KindCase{"six-digit phone form", u"555-123"_s, ClipKind::Text},
        KindCase{"phone too long", u"+1 (555) 123-4567 890 12"_s, ClipKind::Text},
        KindCase{"JSON object", u"{\"a\": [1, 2]}"_s, ClipKind::Json},
        KindCase{"JSON array", u"[1, \"two\", null]"_s, ClipKind::Json},
        KindCase{"JSON over lines", u"{\n  \"a\": 1\n}"_s, ClipKind::Json},
        KindCase{"braces that do not parse", u"{hello world}"_s, ClipKind::Code},
        KindCase{"command", u"git status"_s, ClipKind::Command},
        KindCase{"prompt and sudo", u"$ sudo npm install"_s, ClipKind::Command},
        KindCase{"python3", u"python3 -m venv .venv"_s, ClipKind::Command},
        KindCase{"five-line script", u"cd src\nmake\nmake test\nls\nrm -rf build"_s,
                 ClipKind::Command},
        KindCase{"six-line script", u"cd src\nmake\nmake test\nls\nrm -rf build\ncd .."_s,
                 ClipKind::Text},
        KindCase{"program name alone", u"git"_s, ClipKind::Text},
        KindCase{"longer word", u"gitk --all"_s, ClipKind::Text},
        KindCase{"declaration", u"const x = 1;"_s, ClipKind::Code},
        KindCase{"prose with let and semicolon", u"let me know;"_s, ClipKind::Code},
        KindCase{"keyword line with full stop", u"return to the office."_s, ClipKind::Text},
        KindCase{"keyword line", u"return to the office"_s, ClipKind::Code},
        KindCase{"keyword line with ideograph", u"return 办公室"_s, ClipKind::Text},
        KindCase{"operator and tag", u"<div class=\"x\">\n  a && b\n</div>"_s, ClipKind::Code},
        // With one hint less, each of these would be prose (an ideograph) and so text.
        KindCase{"indented keyword after blank lines", u"注意\n\n\n    import os\nb => c"_s,
                 ClipKind::Code},
        KindCase{"tag over two lines", u"注意 a && b\n<p\nclass=\"x\">"_s, ClipKind::Code},
        KindCase{"indented bullet after blank lines", u"# 注意\n\n\n  - item"_s,
                 ClipKind::Markdown},
        KindCase{"heading and bullet", u"# Title\n- item"_s, ClipKind::Markdown},
        KindCase{"link and quote", u"> quoted\nsee [docs](https://x.org)"_s, ClipKind::Markdown},
        KindCase{"fence and heading", u"## Use\n```\nrun it\n```"_s, ClipKind::Markdown},
        KindCase{"lone Markdown link", u"[docs](https://example.org)"_s, ClipKind::Text},
        KindCase{"code wins over Markdown", u"# x\n- y\nconst a = 1;\nb => c"_s, ClipKind::Code},
        KindCase{"prose", u"Meet me at the station at nine."_s, ClipKind::Text}));

} // namespace
