/*
 * Tests ClipRow's text and painting. cutLine must keep at most 512 characters, and accessibleText
 * must join the row's parts in a fixed order. The painted library row is checked by scanning pixel
 * columns for colours. Fixture builds a DisplayContext with US English, UTC and a home directory
 * and turns a clip into a ClipDisplay at testNow(). rowClip makes a finished five-minute-old clip
 * on the Code shelf and then applies a change. drawRow paints one library-style row, 420 px wide,
 * on white with the light drawer as window colour.
 */
#include "ui/clipkit/ClipRow.h"

#include "PixelColours.h"
#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/kit/Theme.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Fixture
{
    SourceName names;
    // A fixed locale and time zone keep the words and times the same wherever the tests run.
    DisplayContext context{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};

    ClipDisplay display(const Clip &clip) const { return ClipDisplay(clip, testNow(), context); }
};

Clip rowClip(ClipKind kind, const QString &text, const std::function<void(Clip &)> &change = {})
{
    Clip clip;
    clip.id = QUuid::createUuid();
    // 300 seconds before testNow(), which the expected words read as "5 min".
    clip.createdAt = testNow().addSecs(-300);
    clip.kind = kind;
    clip.text = text;
    clip.aiState = AIState::Done;
    clip.collection = Collection::Code;
    // The change is optional, and an empty function is skipped.
    if (change)
        change(clip);
    return clip;
}

QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::drawer.resolve(Appearance::Light));
    return palette;
}

QImage drawRow(const ClipDisplay &display)
{
    QImage image(420, ClipRow::height(ClipRow::Style::Library),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    ClipRow::Pictures pictures;
    pictures.thumb.symbol = QStringLiteral("link");
    ClipRow::paint(painter, image.rect(), display, pictures, lightPalette(), {});
    return image;
}

// The leftmost column right of the thumbnail whose pixels in rows [top, bottom)
// come near the colour; -1 when none does.
int firstColumnOf(const QImage &image, const QColor &color, int top, int bottom, int from = 52)
{
    // Scans column by column, so the first hit is the leftmost column. The default start of 52
    // skips the thumbnail, and the tolerance is 24.
    for (int x = from; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (nearColour(image.pixelColor(x, y), color, 24))
                return x;
    return -1;
}

struct CutCase
{
    const char *name;
    QString text;
    QString expected;
};

class CutLine : public testing::TestWithParam<CutCase>
{};

TEST_P(CutLine, KeepsTheFirst512Characters)
{
    EXPECT_EQ(ClipRow::cutLine(GetParam().text), GetParam().expected);
}

const QString emoji = QString::fromUtf8("🙂");
const QString accented = QString::fromUtf8("e\u0301");

INSTANTIATE_TEST_SUITE_P(
    Texts, CutLine,
    testing::Values(CutCase{"Short", "ls -la", "ls -la"},
                    CutCase{"Exactly512", QString(512, u'x'), QString(512, u'x')},
                    CutCase{"Long", QString(5'000'000, u'x'), QString(512, u'x')},
                    CutCase{"EmojiCountOnce", emoji.repeated(600), emoji.repeated(512)},
                    CutCase{"CombiningMarkStaysWithItsLetter",
                            QString(511, u'a') + accented + QStringLiteral("bcd"),
                            QString(511, u'a') + accented}),
    [](const testing::TestParamInfo<CutCase> &info) { return info.param.name; });

struct WordsCase
{
    const char *name;
    Clip clip;
    QString expected;
};

class RowWords : public testing::TestWithParam<WordsCase>
{};

TEST_P(RowWords, JoinWhatEachPartSays)
{
    Fixture fixture;
    const QString text =
        ClipRow::accessibleText(fixture.display(GetParam().clip), ClipRow::Style::Library);
    EXPECT_EQ(text, GetParam().expected) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Clips, RowWords,
    testing::Values(WordsCase{"PinnedUnreadLink",
                              rowClip(ClipKind::Url, "https://example.com/a",
                                      [](Clip &c) {
                                          c.collection = Collection::Read;
                                          c.title = QStringLiteral("Paper cards");
                                          c.pinned = true;
                                          c.readingValue = 4;
                                      }),
                              "Unread, Paper cards, Pinned, 5 min, Read, example.com, 4 "
                              "of 5 stars"},
                    WordsCase{"UnkeptSecretHasNoShelf",
                              rowClip(ClipKind::Text, "hunter2",
                                      [](Clip &c) { c.sensitive = SensitiveReason::PasswordLike; }),
                              "Password, 5 min, Gone in 55 min"},
                    WordsCase{"KeptSecretHasItsShelf",
                              rowClip(ClipKind::Text, "hunter2",
                                      [](Clip &c) {
                                          c.sensitive = SensitiveReason::PasswordLike;
                                          c.kept = true;
                                      }),
                              "Password, 5 min, Gone in 55 min, Code"},
                    WordsCase{"UnkeptAgentRunHasNoShelf",
                              rowClip(ClipKind::Command, "make test",
                                      [](Clip &c) { c.origin = ClipOrigin::Agent; }),
                              "make test, 5 min, Command, Agent"},
                    WordsCase{
                        "TemporaryClipHasNoShelf",
                        rowClip(ClipKind::Text, "note", [](Clip &c) { c.tier = Tier::Ephemeral; }),
                        "note, 5 min, Temporary"},
                    WordsCase{"SortingClipSaysSorting",
                              rowClip(ClipKind::Text, "note",
                                      [](Clip &c) {
                                          // Clearing the shelf and marking the clip pending makes
                                          // the row say "Sorting" where a shelf would go.
                                          c.collection.reset();
                                          c.aiState = AIState::Pending;
                                      }),
                              "note, 5 min, Sorting"}),
    [](const testing::TestParamInfo<WordsCase> &info) { return info.param.name; });

TEST(ClipRow, TitleLineReadsDotTitlePinTime)
{
    Fixture fixture;
    const Clip clip = rowClip(ClipKind::Url, "https://example.com/a", [](Clip &c) {
        c.collection = Collection::Read;
        c.title = QStringLiteral("Paper cards");
        c.pinned = true;
    });
    const QImage row = drawRow(fixture.display(clip));
    const QColor accent = Theme::accent.resolve(Appearance::Light);
    const QColor ink = Theme::ink.resolve(Appearance::Light);
    const QColor orange = Theme::Platform::orange.resolve(Appearance::Light);
    // All scans stay in rows 0 to 19, the title line, where the order must be dot, then title,
    // then pin.
    const int dot = firstColumnOf(row, accent, 0, 20);
    const int title = firstColumnOf(row, ink, 0, 20);
    const int pin = firstColumnOf(row, orange, 0, 20);
    ASSERT_GE(dot, 0);
    EXPECT_LT(dot, title);
    EXPECT_LT(title, pin);
    // The time is the last thing on the line, after the pin.
    const int time = firstColumnOf(row, QColor(0xC4, 0xC4, 0xC3), 0, 20, pin + 1);
    EXPECT_GT(time, pin);
}

TEST(ClipRow, CodeDetailIsColoured)
{
    Fixture fixture;
    const Clip clip = rowClip(ClipKind::Code, "let name = 'Bob' // Greeting\nreturn name",
                              [](Clip &c) { c.title = QStringLiteral("Greeting"); });
    const QImage row = drawRow(fixture.display(clip));
    // Rows 16 to 33 hold the detail line. Finding both purple and red there shows the code is
    // coloured in more than one colour.
    EXPECT_GE(firstColumnOf(row, Theme::Platform::purple.resolve(Appearance::Light), 16, 34), 0);
    EXPECT_GE(firstColumnOf(row, Theme::Platform::red.resolve(Appearance::Light), 16, 34), 0);
}

// The rightmost column of the title line, left of the time, that the title's ink reaches.
int titleEnd(const QImage &row)
{
    const QColor ink = Theme::ink.resolve(Appearance::Light);
    // Scans leftward from x = 250 through rows 0 to 14, with a loose tolerance of 60 so that
    // antialiased edges match. The first hit is the rightmost column the title reaches.
    for (int x = 250; x >= 52; --x)
        for (int y = 0; y < 15; ++y)
            if (nearColour(row.pixelColor(x, y), ink, 60))
                return x;
    return -1;
}

// Inter would draw "=>" as one arrow, narrower than its two marks; every title shows the
// marks as typed, so a note's title reaches as far as the same words on code.
TEST(ClipRow, TitlesKeepTheirMarksApart)
{
    Fixture fixture;
    const auto titled = [](ClipKind kind) {
        return rowClip(kind, "x", [](Clip &c) { c.title = QStringLiteral("map => fold"); });
    };
    const int code = titleEnd(drawRow(fixture.display(titled(ClipKind::Code))));
    const int note = titleEnd(drawRow(fixture.display(titled(ClipKind::Text))));
    ASSERT_GT(note, 52);
    // The same title must end within 2 px on a code clip and on a note.
    EXPECT_LE(std::abs(code - note), 2);
}

} // namespace
