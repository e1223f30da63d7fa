/*
 * Checks how ClipDisplay turns a Clip into what a list row shows: title, optional title prefix,
 * raw-title flag, detail, source, icon bundle and meta line. Each display is built against a fixed
 * testNow() and a DisplayContext holding source names, US English and a home folder. Table-driven
 * cases start from clipOf(kind, text), apply a change lambda, then compare the display. The tests
 * cover each kind, sorting, the secret countdown and masking, links that must leak no part of
 * their address, source choice, meta joining, expiry phrasing and how clips hash.
 */
#include "present/ClipDisplay.h"

#include "PresentFixtures.h"
#include "common/QtPrinters.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Detail = ClipDisplay::Detail;

// Registers one installed application without a dotted identifier, so its display name can be
// resolved.
class ClipDisplayTest : public testing::Test
{
protected:
    ClipDisplayTest() { applications.names.insert(QStringLiteral("gimp"), QStringLiteral("GIMP")); }

    // Fixed time, so countdowns and expiry phrases are reproducible.
    ClipDisplay display(const Clip &clip) const { return ClipDisplay(clip, testNow(), context); }

    // Order matters: sourceNames keeps a pointer to applications, and context is built from
    // sourceNames.
    FakeApplicationIndex applications;
    SourceName sourceNames{&applications};
    DisplayContext context{sourceNames, usEnglish(), QStringLiteral("/home/ada")};
};

// One table row. titleIsRaw tells whether the title is copied from clip content rather than
// written by the display.
struct KindCase
{
    const char *name;
    ClipKind kind;
    const char *text;
    std::function<void(Clip &)> change;
    std::optional<QString> titlePrefix;
    QString title;
    bool titleIsRaw;
    Detail detail;
};

// Each helper returns a change to apply to a fresh clip; the captured literals live for the whole
// program.
const auto titled = [](const char *title) {
    return [title](Clip &clip) { clip.title = QString::fromUtf8(title); };
};
const auto sorting = [](Clip &clip) { clip.aiState = AIState::Pending; };
// Marks the text as cut from a larger whole whose lines and filledLines totals are the ones to
// show.
const auto cutFrom = [](qsizetype lines, qsizetype filledLines) {
    return [lines, filledLines](Clip &clip) {
        clip.cut = TextCut{.lines = lines, .filledLines = filledLines};
    };
};
const auto summarised = [](const char *summary) {
    return [summary](Clip &clip) { clip.summary = QString::fromUtf8(summary); };
};
TEST_F(ClipDisplayTest, EveryKindHasItsTitleAndDetail)
{
    // Worked counts: "a()\nb()\n" shows 3 lines because the trailing break starts an empty third
    // line, and CR LF counts the same.
    const KindCase cases[] = {
        // Colours: the parsed forms, else the first line; summary and sorting ignored.
        {"colour", ClipKind::Color, "#F80", unchanged, std::nullopt, "Colour", true,
         Detail::ofText("#FF8800  rgb(255 136 0)")},
        {"four-digit colour", ClipKind::Color, "#F80A", unchanged, std::nullopt, "Colour", true,
         Detail::ofText("#F80A")},
        {"titled hsl colour", ClipKind::Color, "hsl(0, 100%, 50%)", titled("Brand red"),
         std::nullopt, "Brand red", false, Detail::ofText("hsl(0, 100%, 50%)")},
        {"sorting colour with a summary", ClipKind::Color, "rgb(0, 0, 255)",
         [](Clip &clip) {
             // A pending colour with a summary still shows its parsed forms: for colours, sorting
             // and summary are ignored.
             sorting(clip);
             clip.summary = QStringLiteral("Blue");
         },
         std::nullopt, "Colour", true, Detail::ofText("#0000FF  rgb(0 0 255)")},

        // Code: a titled clip shows its first meaningful line; otherwise a line count.
        {"titled code", ClipKind::Code, "// helper\nfetch(url)", titled("Fetch helper"),
         std::nullopt, "Fetch helper", false, Detail::ofCode("fetch(url)")},
        {"one-line command", ClipKind::Command, "ls -la", unchanged, std::nullopt, "ls -la", true,
         Detail::ofText("Command")},
        {"one-line json", ClipKind::Json, "{\"a\": 1}", unchanged, std::nullopt, "{\"a\": 1}", true,
         Detail::ofText("Code")},
        {"code ending in a line feed", ClipKind::Code, "a()\nb()\n", unchanged, std::nullopt,
         "a()", true, Detail::ofText("3 lines")},
        {"code with CR LF breaks", ClipKind::Code, "a()\r\nb()\r\n", unchanged, std::nullopt,
         "a()", true, Detail::ofText("3 lines")},
        {"sorting code", ClipKind::Code, "a()\nb()", sorting, std::nullopt, "a()", true,
         Detail::skeleton()},
        // A list carries a long text cut, with the counts of the whole.
        {"code a list carries cut", ClipKind::Code, "a()\nb()\nc(", cutFrom(250'000, 249'000),
         std::nullopt, "a()", true, Detail::ofText("250000 lines")},
        {"blank title", ClipKind::Command, "make test", titled(" \t"), std::nullopt, "make test",
         true, Detail::ofText("Command")},

        // Images.
        {"image", ClipKind::Image, "Image · 1200×800", unchanged, std::nullopt, "Image", true,
         Detail::ofText("1200 × 800")},
        {"described image", ClipKind::Image, "Image · 1200×800",
         [](Clip &clip) {
             // An image with a title and summary shows them in place of "Image" and its size.
             clip.title = QStringLiteral("Sunset");
             clip.summary = QStringLiteral("A beach at dusk");
         },
         std::nullopt, "Sunset", false, Detail::ofText("A beach at dusk")},
        {"sorting image", ClipKind::Image, "Image · 1×1", sorting, std::nullopt, "Image", true,
         Detail::skeleton()},
        {"image without a size", ClipKind::Image, "Image", unchanged, std::nullopt, "Image", true,
         Detail::none()},

        // Files: names from the paths, the first folder with "~" for home.
        {"file", ClipKind::File, "/home/ada/Documents/report.pdf", titled("Ignored"),
         std::nullopt, "report.pdf", false, Detail::ofText("~/Documents")},
        {"three files", ClipKind::File, "/home/ada/a.txt\n/home/ada/b.txt\n\n/tmp/c.txt\n",
         unchanged, std::nullopt, "a.txt + 2 more", false, Detail::ofText("~")},
        {"files with CR LF", ClipKind::File, "/etc/hosts\r\n/tmp/x", unchanged, std::nullopt,
         "hosts + 1 more", false, Detail::ofText("/etc")},
        {"folder beside home", ClipKind::File, "/home/adam/notes/", unchanged, std::nullopt,
         "notes", false, Detail::ofText("/home/adam")},
        {"no paths", ClipKind::File, "\n", unchanged, std::nullopt, "File", false,
         Detail::ofText("")},
        {"files a list carries cut", ClipKind::File, "/home/ada/a.txt\n/home/ada/b.t",
         cutFrom(5000, 4999), std::nullopt, "a.txt + 4998 more", false, Detail::ofText("~")},

        // Links.
        {"link", ClipKind::Url, "https://www.example.com/post\n", unchanged, std::nullopt,
         "example.com/post", true, Detail::none()},
        {"titled link", ClipKind::Url, "https://example.com/post", titled("A post"), std::nullopt,
         "A post", false, Detail::none()},
        {"summarised link", ClipKind::Url, "https://example.com/post",
         summarised("Why paper wins"), std::nullopt, "example.com/post", true,
         Detail::ofText("Why paper wins")},
        {"sorting link", ClipKind::Url, "https://example.com/post", sorting, std::nullopt,
         "example.com/post", true, Detail::skeleton()},
        {"skills repository", ClipKind::Url, "https://github.com/anthropics/skills",
         [](Clip &clip) {
             // A skill repository replaces the clip title with the repository name and puts the
             // owner plus "/" in the prefix.
             clip.title = QStringLiteral("Skills");
             clip.skillRepo = SkillRepoRef{QStringLiteral("anthropics"), QStringLiteral("skills")};
         },
         QStringLiteral("anthropics/"), "skills", false, Detail::none()},

        // Text and its kin: a titled clip shows its first line below the title.
        {"text", ClipKind::Text, "  Hello there\nsecond", unchanged, std::nullopt, "Hello there",
         true, Detail::none()},
        {"titled text", ClipKind::Text, "Hello there\nsecond", titled("Greeting"), std::nullopt,
         "Greeting", false, Detail::ofText("Hello there")},
        {"titled CJK text", ClipKind::Text, "你好，世界\r\n第二行", titled("问候"), std::nullopt,
         "问候", false, Detail::ofText("你好，世界")},
        {"titled e-mail address", ClipKind::Email, "ada@example.com", titled("Ada"),
         std::nullopt, "Ada", false, Detail::ofText("ada@example.com")},
        {"phone number", ClipKind::Phone, "+1 555 0100", unchanged, std::nullopt, "+1 555 0100",
         true, Detail::none()},
        {"sorting number", ClipKind::Number, "42", sorting, std::nullopt, "42", true,
         Detail::skeleton()},
        {"skills repository text without a title", ClipKind::Text, "see anthropics/skills",
         [](Clip &clip) {
             // The same applies to text without a title.
             clip.skillRepo = SkillRepoRef{QStringLiteral("anthropics"), QStringLiteral("skills")};
         },
         QStringLiteral("anthropics/"), "skills", false, Detail::none()},

        // Markdown: the plain first line, then up to three more lines.
        {"markdown", ClipKind::Markdown,
         "# **Plan**\n\n- [ ] **Buy** milk\n- call [Bob](tel:1)\n\n> note\n- extra", unchanged,
         std::nullopt, "Plan", true, Detail::ofText("Buy milk · call Bob · note")},
        {"one-line markdown", ClipKind::Markdown, "# Only", unchanged, std::nullopt, "Only", true,
         Detail::none()},
        {"markdown of bare marks", ClipKind::Markdown, "# Title\n  \n**``**", unchanged, std::nullopt,
         "Title", true, Detail::none()},

        // Temporary clips show no detail, except colours.
        {"temporary text", ClipKind::Text, "Hello",
         [](Clip &clip) {
             clip.title = QStringLiteral("Greeting");
             clip.summary = QStringLiteral("A greeting");
             // In the temporary tier, title and summary stay but the detail disappears; only
             // colours keep it.
             clip.tier = Tier::Ephemeral;
         },
         std::nullopt, "Greeting", false, Detail::none()},
        {"temporary colour", ClipKind::Color, "#000",
         [](Clip &clip) { clip.tier = Tier::Ephemeral; }, std::nullopt, "Colour", true,
         Detail::ofText("#000000  rgb(0 0 0)")},
    };
    // A cut list reports the whole: 250000 lines, and 4999 filled paths shown as the first plus
    // 4998 more. A blank line among paths is skipped, so three paths give "+ 2 more".
    for (const KindCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Clip clip = clipOf(testCase.kind, QString::fromUtf8(testCase.text));
        // Applied after clipOf, so the clip compared at the end includes the change.
        testCase.change(clip);
        const ClipDisplay shown = display(clip);
        EXPECT_EQ(shown.titlePrefix, testCase.titlePrefix);
        EXPECT_EQ(shown.title, testCase.title);
        EXPECT_EQ(shown.titleIsRaw, testCase.titleIsRaw);
        EXPECT_EQ(shown.detail, testCase.detail);
        // The display carries a copy equal to the clip it was built from.
        EXPECT_EQ(shown.clip, clip);
    }
}

// Sorting needs a pending state and no sensitive reason; a secret pending clip is not shown as
// sorting.
TEST_F(ClipDisplayTest, SortingIsAPendingClipThatIsNotSecret)
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("x"));
    EXPECT_FALSE(display(clip).sorting);
    clip.aiState = AIState::Pending;
    EXPECT_TRUE(display(clip).sorting);
    clip.sensitive = SensitiveReason::PasswordLike;
    EXPECT_FALSE(display(clip).sorting);
}

struct SecretCase
{
    int secondsAgo;
    const char *countdown;
};

// The countdown shows whole minutes rounded up from a one-hour life. At 1 second old, 3599 s
// remain, which shows 60 min. At 58 min 59 s old, 61 s remain, which shows 2 min. From 59 minutes
// on, even past the hour, it reads "a minute".
TEST_F(ClipDisplayTest, SecretCountdownAcrossTheHourAndMinuteBounds)
{
    const SecretCase cases[] = {
        {-300, "Gone in 65 min"}, // a clock set back
        {0, "Gone in 60 min"},         {1, "Gone in 60 min"},
        {60, "Gone in 59 min"},        {10 * 60, "Gone in 50 min"},
        {58 * 60, "Gone in 2 min"},    {58 * 60 + 59, "Gone in 2 min"},
        {59 * 60, "Gone in a minute"}, {59 * 60 + 30, "Gone in a minute"},
        {3600, "Gone in a minute"},    {2 * 3600, "Gone in a minute"},
    };
    for (const SecretCase &testCase : cases) {
        Clip clip = clipOf(ClipKind::Text, QStringLiteral("hunter2"));
        clip.sensitive = SensitiveReason::PasswordLike;
        // Negative ages place creation in the future; 300 seconds ahead gives 65 minutes.
        clip.createdAt = testNow().addSecs(-testCase.secondsAgo);
        EXPECT_EQ(display(clip).detail, Detail::ofSecret(QString::fromUtf8(testCase.countdown)))
            << testCase.secondsAgo << " s ago";
    }
}

// For each reason and three kinds, the title comes only from the reason and the source's name. A
// title, summary or content planted on the clip must never appear.
TEST_F(ClipDisplayTest, SecretClipsNeverShowTheirContent)
{
    const std::tuple<SensitiveReason, std::optional<QString>, const char *> cases[] = {
        {SensitiveReason::Otp, QStringLiteral("com.apple.MobileSMS"), "Code from Messages"},
        {SensitiveReason::PasswordLike, std::nullopt, "Password"},
        {SensitiveReason::Concealed, QStringLiteral("com.1password.1password"),
         "Password from 1Password"},
        {SensitiveReason::Concealed, QStringLiteral("terminal"), "Password"},
        {SensitiveReason::ApiKey, QStringLiteral("gimp"), "API key"},
    };
    for (const auto &[reason, sourceApp, expected] : cases) {
        for (const ClipKind kind : {ClipKind::Text, ClipKind::Url, ClipKind::Code}) {
            Clip clip = clipOf(kind, QStringLiteral("https://s3cret.example/x"));
            clip.sensitive = reason;
            clip.sourceApp = sourceApp;
            clip.title = QStringLiteral("A leaked title");
            clip.summary = QStringLiteral("A leaked summary");
            clip.tier = Tier::Ephemeral;
            const ClipDisplay shown = display(clip);
            EXPECT_EQ(shown.title, QString::fromUtf8(expected));
            EXPECT_FALSE(shown.titleIsRaw);
            EXPECT_EQ(shown.detail.type, Detail::Type::Secret);
        }
    }
}

const auto from = [](const char *sourceApp) {
    return [sourceApp](Clip &clip) { clip.sourceApp = QString::fromUtf8(sourceApp); };
};

// source is the name shown; meta is the whole meta line expected.
struct SecretLinkCase
{
    const char *name;
    std::function<void(Clip &)> change;
    std::optional<QString> source;
    QString title;
    QString meta;
};

// A password-like link must show nothing taken from its address, host, port, path or query. This
// holds even when site, title, summary, skill repository and reading time are all filled in.
TEST_F(ClipDisplayTest, SecretLinksShowNoPartOfTheirAddress)
{
    const QString address = QStringLiteral("https://vault.s3cret.example:8443/keys/alpha?tok=q9z");
    const SecretLinkCase cases[] = {
        {"from an application", from("org.mozilla.firefox"), QStringLiteral("Firefox"),
         QStringLiteral("Password from Firefox"), QStringLiteral("Firefox")},
        {"from no application", unchanged, std::nullopt, QStringLiteral("Password"), QString()},
        {"saved by an agent",
         [](Clip &clip) {
             clip.origin = ClipOrigin::Agent;
             clip.agentClient = QStringLiteral("Claude Code");
         },
         std::nullopt, QStringLiteral("Password"), QString()},
    };
    // Splits the address into lowercase letter and digit runs; each run is then searched for,
    // ignoring case, in every visible string.
    const QStringList addressParts =
        address.split(QRegularExpression(QStringLiteral("[^a-z0-9]+")), Qt::SkipEmptyParts);
    for (const SecretLinkCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Clip clip = clipOf(ClipKind::Url, address);
        clip.sensitive = SensitiveReason::PasswordLike;
        // What the server could have learnt from the address, were it ever told.
        clip.site = QStringLiteral("s3cret.example");
        clip.title = QStringLiteral("Vault keys");
        clip.summary = QStringLiteral("Alpha keys of the vault");
        clip.skillRepo = SkillRepoRef{QStringLiteral("s3cret"), QStringLiteral("keys")};
        // Set so that a reading time would show up in meta if secrets let it through.
        clip.readingMinutes = 4;
        testCase.change(clip);

        const ClipDisplay shown = display(clip);
        EXPECT_EQ(shown.source, testCase.source);
        EXPECT_EQ(shown.title, testCase.title);
        EXPECT_EQ(shown.meta(), testCase.meta);
        // Everything a row can show, with absent parts as empty strings.
        const QStringList strings{shown.titlePrefix.value_or(QString()),
                                  shown.title,
                                  shown.detail.text,
                                  shown.source.value_or(QString()),
                                  shown.sourceBundle.value_or(QString()),
                                  shown.meta()};
        for (const QString &part : addressParts) {
            for (const QString &string : strings)
                EXPECT_FALSE(string.contains(part, Qt::CaseInsensitive))
                    << '"' << string.toStdString() << "\" shows \"" << part.toStdString() << '"';
        }
    }
}

struct SourceCase
{
    const char *name;
    ClipKind kind;
    const char *text;
    std::function<void(Clip &)> change;
    std::optional<QString> source;
    std::optional<QString> sourceBundle;
};

TEST_F(ClipDisplayTest, SourceAndTheApplicationWhoseIconIsDrawn)
{
    const SourceCase cases[] = {
        {"agent", ClipKind::Url, "https://example.com",
         [](Clip &clip) {
             clip.origin = ClipOrigin::Agent;
             clip.agentClient = QStringLiteral("Claude Code");
             clip.sourceApp = QStringLiteral("org.mozilla.firefox");
         },
         QStringLiteral("Claude Code"), std::nullopt},
        {"agent without a client", ClipKind::Text, "x",
         [](Clip &clip) { clip.origin = ClipOrigin::Agent; }, QStringLiteral("Agent"),
         std::nullopt},
        {"link with a site", ClipKind::Url, "https://example.com/x",
         [](Clip &clip) {
             clip.site = QStringLiteral("Example News");
             clip.sourceApp = QStringLiteral("org.mozilla.firefox");
         },
         QStringLiteral("Example News"), std::nullopt},
        {"link without a site", ClipKind::Url, "https://www.example.com/x",
         from("org.mozilla.firefox"), QStringLiteral("example.com"), std::nullopt},
        {"link without a host", ClipKind::Url, "example.com/x", from("org.mozilla.firefox"),
         QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox")},
        {"table application", ClipKind::Text, "x", from("com.apple.MobileSMS"),
         QStringLiteral("Messages"), QStringLiteral("com.apple.MobileSMS")},
        {"unknown application", ClipKind::Text, "x", from("org.example.tool"),
         QStringLiteral("Tool"), QStringLiteral("org.example.tool")},
        {"installed application without a dot", ClipKind::Image, "Image", from("gimp"),
         QStringLiteral("GIMP"), QStringLiteral("gimp")},
        {"phone", ClipKind::Text, "x", from("ios.clipboard"), QStringLiteral("Copied on iPhone"),
         std::nullopt},
        {"extension", ClipKind::Text, "x", from("extension.Launcher"), QStringLiteral("Launcher"),
         std::nullopt},
        {"unnamed", ClipKind::Text, "x", from("terminal"), std::nullopt, std::nullopt},
        {"no source", ClipKind::Text, "x", unchanged, std::nullopt, std::nullopt},
    };
    for (const SourceCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Clip clip = clipOf(testCase.kind, QString::fromUtf8(testCase.text));
        testCase.change(clip);
        const ClipDisplay shown = display(clip);
        EXPECT_EQ(shown.source, testCase.source);
        EXPECT_EQ(shown.sourceBundle, testCase.sourceBundle);
    }
}

// Meta joins the parts that apply with " · " and is empty for a plain clip. Back in the normal
// tier and kept, the temporary mark and expiry drop; a copy count of 1 is not shown.
TEST_F(ClipDisplayTest, MetaJoinsWhatApplies)
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("x"));
    EXPECT_EQ(display(clip).meta(), u"");

    clip.tier = Tier::Ephemeral;
    clip.origin = ClipOrigin::Agent;
    clip.agentClient = QStringLiteral("Claude Code");
    clip.expiresAt = testNow().addSecs(2 * 3600);
    clip.readingMinutes = 4;
    clip.copyCount = 3;
    EXPECT_EQ(display(clip).meta(),
              u"Temporary · Claude Code · expires in 2 hours · 4 min read · ×3");

    clip.kept = true;
    clip.tier = Tier::Normal;
    clip.copyCount = 1;
    EXPECT_EQ(display(clip).meta(), u"Claude Code · 4 min read");

    // Refused by the server; a secret is local only without saying so here.
    clip.aiState = AIState::LocalOnly;
    // Local-only adds its phrase unless the clip is secret.
    EXPECT_EQ(display(clip).meta(), u"Claude Code · 4 min read · stays on this device");
    clip.sensitive = SensitiveReason::ApiKey;
    EXPECT_FALSE(display(clip).meta().contains(u"stays on this device"));
}

// Expiry uses the largest whole unit: 2 h 59 min gives "2 hours", 30 hours "tomorrow", 10 days
// "next week".
TEST_F(ClipDisplayTest, ExpiryIsARelativePhraseInTheLargestUnit)
{
    const std::pair<qint64, const char *> cases[] = {
        {0, "expires now"},
        {45, "expires in 45 seconds"},
        {-3600, "expires 1 hour ago"},
        {2 * 3600 + 59 * 60, "expires in 2 hours"},
        {30 * 3600, "expires tomorrow"},
        {3 * 86400, "expires in 3 days"},
        {-86400, "expires yesterday"},
        {10 * 86400, "expires next week"},
        {40 * 86400, "expires next month"},
        {800 * 86400, "expires in 2 years"},
    };
    for (const auto &[seconds, expected] : cases) {
        Clip clip = clipOf(ClipKind::Text, QStringLiteral("x"));
        clip.origin = ClipOrigin::Agent;
        // The client is cleared so the meta line holds only the expiry phrase.
        clip.agentClient = QString();
        clip.expiresAt = testNow().addSecs(seconds);
        EXPECT_EQ(display(clip).meta(), QString::fromUtf8(expected)) << seconds;
    }
}

// Edits of one clip hash alike yet compare unequal, so a QSet keeps both.
TEST(ClipHash, VersionsOfOneClipHashAlikeButDiffer)
{
    const Clip before = clipOf(ClipKind::Text, QStringLiteral("draft"));
    Clip after = before;
    after.text = QStringLiteral("final");
    EXPECT_EQ(qHash(before), qHash(after));
    EXPECT_FALSE(before == after);
    EXPECT_EQ(QSet<Clip>({before, after}).size(), 2);
}

} // namespace
