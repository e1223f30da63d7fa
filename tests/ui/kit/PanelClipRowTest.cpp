/*
 * Checks the panel form of clip rows. ClipRow must pick each row's title, its meta line and the
 * query word to highlight, and CardLead must pick the glyph at the row's lead. A selected panel
 * row must be ringed in the accent colour. Every clip is made one day before a fixed noon in UTC
 * and shown through a US English, UTC DisplayContext, so any time in a meta line reads "Yesterday"
 * on every machine. Each test walks a table of named cases and reports the name that failed.
 */
#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/clipkit/CardLead.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/kit/Theme.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A fixed "now" keeps relative times in the rows the same from run to run.
const QDateTime panelNow(QDate(2025, 3, 12), QTime(12, 0), QTimeZone::utc());

struct PanelRowFixture
{
    SourceName names;
    DisplayContext context{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};

    // Each display is built against panelNow, not the real clock.
    ClipDisplay display(const Clip &clip) const { return ClipDisplay(clip, panelNow, context); }
};

Clip panelClip(ClipKind kind, const QString &text, const std::function<void(Clip &)> &change = {})
{
    Clip clip;
    clip.id = QUuid::createUuid();
    // One day before panelNow, which is why a meta line with nothing else shows "Yesterday".
    clip.createdAt = panelNow.addDays(-1);
    clip.kind = kind;
    clip.text = text;
    clip.aiState = AIState::Done;
    if (change)
        change(clip);
    return clip;
}

TEST(PanelClipRow, TitleRules)
{
    PanelRowFixture fixture;
    const QList<std::tuple<const char *, Clip, QString>> cases{
        {"a secret shows its neutral title",
         panelClip(ClipKind::Url, "https://example.com/reset?token=abc",
                   [](Clip &c) { c.sensitive = SensitiveReason::Concealed; }),
         "Password"},
        {"an untitled document link shows its unescaped file name",
         panelClip(ClipKind::Url, "https://files.example.com/q3/Annual%20Report.PDF"),
         "Annual Report.PDF"},
        {"a titled document link keeps its title",
         panelClip(ClipKind::Url, "https://files.example.com/a.pdf",
                   [](Clip &c) { c.title = QStringLiteral("Budget"); }),
         "Budget"},
        {"untitled Markdown is its first line made plain",
         panelClip(ClipKind::Markdown, "## **Plan** for `today`\nmore"), "Plan for today"},
        {"a skills repository link is owner/name",
         panelClip(ClipKind::Url, "https://github.com/acme/skills",
                   [](Clip &c) {
                       c.skillRepo = SkillRepoRef{"acme", "skills"};
                   }),
         "acme/skills"},
        {"a plain link drops its scheme", panelClip(ClipKind::Url, "https://www.example.org/a"),
         "example.org/a"},
    };
    for (const auto &[name, clip, expected] : cases)
        EXPECT_EQ(ClipRow::panelTitle(fixture.display(clip)), expected) << name;
}

TEST(PanelClipRow, MetaLineRules)
{
    PanelRowFixture fixture;
    // Source, reading minutes and the first tag are joined with " · ", and the time is left out.
    // An empty user tag list counts as set, so it hides the server's tags. A non-empty one
    // replaces them.
    const QList<std::tuple<const char *, Clip, QString>> cases{
        {"source, minutes and first tag, no time",
         panelClip(ClipKind::Url, "https://example.com/post",
                   [](Clip &c) {
                       c.site = QStringLiteral("example.com");
                       c.readingMinutes = 4;
                       c.tags = {"rust", "async"};
                   }),
         "example.com · 4 min · rust"},
        {"nothing but the time", panelClip(ClipKind::Text, "hello"), "Yesterday"},
        {"an empty list of the user's tags hides the server's",
         panelClip(ClipKind::Text, "hello",
                   [](Clip &c) {
                       c.tags = {"server"};
                       c.userTags = QStringList();
                   }),
         "Yesterday"},
        {"the user's tag wins",
         panelClip(ClipKind::Text, "hello",
                   [](Clip &c) {
                       c.tags = {"server"};
                       c.userTags = QStringList{"mine"};
                   }),
         "mine"},
    };
    for (const auto &[name, clip, expected] : cases)
        EXPECT_EQ(ClipRow::panelMeta(fixture.display(clip)), expected) << name;

    // A password-like clip's meta line ignores its tags.
    const Clip secret = panelClip(ClipKind::Text, "hunter2", [](Clip &c) {
        c.sensitive = SensitiveReason::PasswordLike;
        c.tags = {"ignored"};
    });
    const ClipDisplay display = fixture.display(secret);
    // ASSERT stops the test if the clip is not treated as a secret, since the next check would
    // then compare against some other detail.
    ASSERT_EQ(display.detail.type, ClipDisplay::Detail::Type::Secret);
    // A secret's meta line is exactly its detail text.
    EXPECT_EQ(ClipRow::panelMeta(display), display.detail.text);
}

// A clip that will not reach the server says so in the panels' rows too.
TEST(PanelClipRow, MetaLineSaysWhereAClipStays)
{
    PanelRowFixture fixture;
    HeldLibrary hold;
    // The fixture's context points at this hold, so setHeld below changes what each row reports.
    fixture.context.held = &hold;
    // The last flag: filed, its edit waiting for room on the server.
    const QList<std::tuple<const char *, AIState, bool, bool, QString>> cases{
        {"refused", AIState::LocalOnly, false, false, "stays on this device"},
        {"refused while held", AIState::LocalOnly, true, false, "stays on this device"},
        {"pending while held", AIState::Pending, true, false, "stays here until you sign in"},
        {"ordinary pending", AIState::Pending, false, false, "Yesterday"},
        {"filed, its edit waiting for room", AIState::Done, false, true, "stays on this device"},
    };
    // A refused clip stays on the device whether held or not. A pending clip mentions signing in
    // only while held, and otherwise shows its time.
    for (const auto &[name, state, held, editWaits, expected] : cases) {
        hold.setHeld(held);
        // The bindings are copied into plain locals so the lambda captures ordinary variables.
        const AIState stored = state;
        const bool waits = editWaits;
        const Clip clip = panelClip(ClipKind::Text, "hello", [&](Clip &c) {
            c.aiState = stored;
            if (waits) {
                c.collection = Collection::Ideas;
                // A filed clip whose room was refused when it was created counts as having its
                // edit waiting, and stays on this device.
                c.roomRefusedAt = c.createdAt;
            }
        });
        EXPECT_EQ(ClipRow::panelMeta(fixture.display(clip)), expected) << name;
    }
}

TEST(PanelClipRow, GlyphRules)
{
    using Kind = CardLead::Kind;
    // A secret always gets the lock symbol. A colour becomes a swatch only if it parses. A web
    // image URL gives a picture, but "media:" gives the photo symbol. A file shows its first path
    // after a leading newline. A document link shows its extension in lower case. Text takes the
    // user's shelf symbol, while a link keeps its own.
    const QList<std::tuple<const char *, Clip, Kind, QString>> cases{
        {"secret",
         panelClip(ClipKind::Url, "https://x.org",
                   [](Clip &c) { c.sensitive = SensitiveReason::ApiKey; }),
         Kind::Symbol, "lock.fill"},
        {"colour", panelClip(ClipKind::Color, "#FF8800"), Kind::Swatch, ""},
        {"colour that does not parse", panelClip(ClipKind::Color, "oklch(0.5 0.1 20)"),
         Kind::Symbol, "paintpalette"},
        {"web picture",
         panelClip(ClipKind::Url, "https://x.org",
                   [](Clip &c) { c.imageURL = QStringLiteral("https://x.org/a.png"); }),
         Kind::Picture, ""},
        {"server media is no picture here",
         panelClip(ClipKind::Image, "Image",
                   [](Clip &c) { c.imageURL = QStringLiteral("media:abc"); }),
         Kind::Symbol, "photo"},
        {"json", panelClip(ClipKind::Json, "{}"), Kind::Mark, "{ }"},
        {"command", panelClip(ClipKind::Command, "ls"), Kind::Mark, "$"},
        {"file", panelClip(ClipKind::File, "\n/home/ada/a.txt\n/home/ada/b.txt"), Kind::File,
         "/home/ada/a.txt"},
        {"document link", panelClip(ClipKind::Url, "https://x.org/f/Deck.PPTX"), Kind::Document,
         "pptx"},
        {"text on the user's shelf",
         panelClip(ClipKind::Text, "t",
                   [](Clip &c) {
                       c.collection = Collection::Tools;
                       c.userCollection = Collection::Ideas;
                   }),
         Kind::Symbol, "lightbulb"},
        {"a link on a shelf keeps its kind",
         panelClip(ClipKind::Url, "https://x.org",
                   [](Clip &c) { c.collection = Collection::Read; }),
         Kind::Symbol, "link"},
    };
    for (const auto &[name, clip, kind, detail] : cases) {
        SCOPED_TRACE(name);
        const CardLead lead = CardLead::of(clip);
        EXPECT_EQ(lead.kind, kind);
        // Each kind keeps its detail in a different field. Swatch and Picture are checked through
        // symbol, which the table expects to be empty.
        const QString shown = kind == Kind::Mark       ? lead.mark
                              : kind == Kind::File     ? lead.path
                              : kind == Kind::Document ? lead.ext
                                                       : lead.symbol;
        EXPECT_EQ(shown, detail);
    }
}

TEST(PanelClipRow, MarksTheQuerysFreeWordsOnly)
{
    // Spaces are trimmed, field:value filters such as kind:code are dropped, and a query made only
    // of filters highlights nothing.
    const QList<std::pair<QString, QString>> cases{
        {"", ""},
        {"  plan  ", "plan"},
        {"kind:code plan", "plan"},
        {"from:firefox tag:work", ""},
    };
    for (const auto &[query, word] : cases)
        EXPECT_EQ(ClipRow::highlightWord(query), word) << query.toStdString();
}

TEST(PanelClipRow, SelectedRowIsRingedInAccentAndCompactRowsAreTaller)
{
    PanelRowFixture fixture;
    const Clip clip = panelClip(ClipKind::Text, "pinned words", [](Clip &c) { c.pinned = true; });
    // A white image makes the accent ring stand out from its surroundings.
    QImage image(440, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::drawer.resolve(Appearance::Light));
    {
        QPainter painter(&image);
        // The row starts at y 8 with the panel height of 44, so its top edge is at y 8.
        ClipRow::paint(painter, QRectF(0, 8, 440, ClipRow::height(ClipRow::Style::Panel)),
                       fixture.display(clip), {}, palette,
                       {.style = ClipRow::Style::Panel, .shortcut = 3, .selected = true});
    }
    const QColor accent = Theme::accent.resolve(Appearance::Light);
    // (220, 9) is one pixel inside the top edge at the middle of the 440 width, so it falls on the
    // ring.
    EXPECT_EQ(image.pixelColor(220, 9), accent) << "the ring along the top edge";
    EXPECT_EQ(ClipRow::height(ClipRow::Style::Panel), 44);
    // The compact panel row is 50 high, 6 more than the panel row's 44.
    EXPECT_EQ(ClipRow::height(ClipRow::Style::CompactPanel), 50);
}

} // namespace
