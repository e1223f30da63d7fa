/*
 * Checks four small text helpers through tables and single cases: CodeLines splitting text into
 * lines and deciding when to fold, TagDraft turning a typed draft into new topics, NoteBaseline
 * deciding whether a note really changed, and TextBounds cutting long text at a break with an
 * ellipsis. The last test builds a reference cut over the whole string with Qt's line and grapheme
 * boundary finders and requires TextBounds::bounded to produce the same text, for cases where the
 * right boundary depends on what follows the limit.
 */
#include "base/TextBounds.h"
#include "common/QtPrinters.h"
#include "ui/inspector/CodeLines.h"
#include "ui/inspector/NoteBaseline.h"
#include "ui/inspector/TagDraft.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace {

QString numbered(int count)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines.append(QStringLiteral("line %1").arg(line));
    return lines.join(u'\n');
}

struct CodeCase
{
    const char *name;
    friend void PrintTo(const CodeCase &c, std::ostream *out) { *out << c.name; }
    QString text;
    qsizetype lines;
    bool foldable;
};

class CodeLineCounts : public testing::TestWithParam<CodeCase>
{};

TEST_P(CodeLineCounts, FoldOnlyPastTheLimit)
{
    const CodeLines lines(GetParam().text);
    EXPECT_EQ(lines.count(), GetParam().lines);
    // Without the expanded flag, folding is expected only above eighteen lines; with it, a text is
    // never foldable.
    EXPECT_EQ(CodeLines::foldable(lines.count(), false), GetParam().foldable);
    EXPECT_FALSE(CodeLines::foldable(lines.count(), true));
}

// A trailing feed adds an empty nineteenth line and so tips eighteen lines into foldable; CRLF
// breaks count as one break each; an empty text still counts as one line.
INSTANTIATE_TEST_SUITE_P(
    Table, CodeLineCounts,
    testing::Values(CodeCase{"Eighteen", numbered(18), 18, false},
                    CodeCase{"Nineteen", numbered(19), 19, true},
                    CodeCase{"EighteenAndATrailingFeed", numbered(18) + u'\n', 19, true},
                    CodeCase{"CarriageReturnsAndFeeds",
                             numbered(19).replace(QStringLiteral("\n"), QStringLiteral("\r\n")), 19,
                             true},
                    CodeCase{"Empty", QString(), 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CodeLinesTest, LinesNeverHoldTheirLineBreak)
{
    // Breaks here are CRLF, LF and CRLF again, giving "a", "bb", an empty line, then "c\r".
    const CodeLines lines(QStringLiteral("a\r\nbb\n\r\nc\r"));
    ASSERT_EQ(lines.count(), 4);
    EXPECT_EQ(lines.line(0), u"a");
    EXPECT_EQ(lines.line(1), u"bb");
    EXPECT_EQ(lines.line(2), u"");
    // A lone carriage return at the end breaks no line and stays part of it.
    EXPECT_EQ(lines.line(3), u"c\r");
    EXPECT_EQ(lines.longest(), 1);
}

TEST(CodeLinesTest, FoldLabelCountsEveryLine)
{
    // The folded label names every line, 19 here; the expanded one reads "Show less".
    EXPECT_EQ(CodeLines::foldLabel(false, 19), QStringLiteral("Show all 19 lines"));
    EXPECT_EQ(CodeLines::foldLabel(true, 19), QStringLiteral("Show less"));
}

struct DraftCase
{
    const char *name;
    friend void PrintTo(const DraftCase &c, std::ostream *out) { *out << c.name; }
    QString draft;
    QStringList existing;
    QStringList added;
};

class TagDrafts : public testing::TestWithParam<DraftCase>
{};

TEST_P(TagDrafts, AddOnlyNewTrimmedTopics)
{
    EXPECT_EQ(TagDraft::added(GetParam().draft, GetParam().existing), GetParam().added);
}

// Both plain and fullwidth commas split; ideographic space, tab and no-break space are trimmed,
// but a line feed stays; matching against existing topics is case-sensitive; a word repeated in
// the draft is added once; a draft of only commas and blanks adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, TagDrafts,
    testing::Values(
        DraftCase{
            "PlainAndFullwidthCommas", "cats, dogs\uFF0Cbirds", {}, {"cats", "dogs", "birds"}},
        DraftCase{"IdeographicSpaceAndTab", "\u3000cats\t, \u00A0dogs ", {}, {"cats", "dogs"}},
        DraftCase{"LineBreaksStay", "cats\n", {}, {"cats\n"}},
        DraftCase{"OnlyCommasAndBlanks", " , ,\uFF0C ", {}, {}},
        DraftCase{"ExistingTopic", "cats", {"cats"}, {}},
        DraftCase{"CaseCounts", "Cats", {"cats"}, {"Cats"}},
        DraftCase{"SameWordTwice", "owls, owls", {"cats"}, {"owls"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NoteBaselineTest, OnlyARealChangeIsSaved)
{
    NoteBaseline baseline(QStringLiteral("Call back"));
    // Leading and trailing white space is ignored, so " Call back\n" still counts as unchanged.
    EXPECT_FALSE(baseline.changed(QStringLiteral("Call back")));
    EXPECT_FALSE(baseline.changed(QStringLiteral(" Call back\n")));
    EXPECT_TRUE(baseline.changed(QStringLiteral("Call back today")));
    // After saved() the new text is the baseline, and an empty text then counts as a change.
    baseline.saved(QStringLiteral("Call back today"));
    EXPECT_FALSE(baseline.changed(QStringLiteral("Call back today")));
    EXPECT_TRUE(baseline.changed(QString()));

    NoteBaseline empty{QString()};
    // With an empty baseline, text that is only white space is no change.
    EXPECT_FALSE(empty.changed(QStringLiteral(" \n ")));
}

TEST(TextBoundsTest, CutsLongTextsAtABreak)
{
    // Exactly limit characters come back unchanged, with no ellipsis.
    const QString fits(TextBounds::limit, u'a');
    EXPECT_EQ(TextBounds::bounded(fits), fits);

    // limit − 3 letters, a space, then ten b's: the cut keeps the letters and the space, drops the
    // b's and appends "…", limit − 1 characters in all.
    const QString words = QString(TextBounds::limit - 3, u'a') + QStringLiteral(" bbbbbbbbbb");
    const QString cut = TextBounds::bounded(words);
    EXPECT_EQ(cut,
              QString(TextBounds::limit - 2, u'a').replace(TextBounds::limit - 3, 1, u' ') + u'…');
    // The ellipsis is one character past the kept text, hence limit + 1 at most.
    EXPECT_LE(cut.size(), TextBounds::limit + 1);

    // No break at all: cut between characters, never inside a surrogate pair.
    QString emoji;
    // Each emoji is two UTF-16 units, so the text is 2 × limit units long; a high surrogate just
    // before the ellipsis would mean a pair was split.
    for (int i = 0; i < TextBounds::limit; ++i)
        emoji += QStringLiteral("😀");
    const QString emojiCut = TextBounds::bounded(emoji);
    EXPECT_LE(emojiCut.size(), TextBounds::limit + 1);
    EXPECT_FALSE(emojiCut.at(emojiCut.size() - 2).isHighSurrogate());
}

// The cut read off the whole text: what the bound must match while it reads only the start.
QString cutOverTheWholeText(const QString &text)
{
    // Takes limit itself when it is a line boundary, or else the last line boundary before it.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    breaks.setPosition(TextBounds::limit);
    qsizetype cut = breaks.isAtBoundary() ? TextBounds::limit : breaks.toPreviousBoundary();
    // No line boundary above 0, as in one unbroken word, falls back to the last grapheme boundary
    // at or before limit.
    if (cut <= 0) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        characters.setPosition(TextBounds::limit);
        cut = characters.isAtBoundary() ? TextBounds::limit : characters.toPreviousBoundary();
    }
    return text.left(cut) + u'…';
}

TEST(TextBoundsTest, ReadingOnlyTheStartCutsWhereTheWholeTextWould)
{
    constexpr qsizetype limit = TextBounds::limit;
    // Fills limit − before.size() letters with one space in the middle, so before ends exactly at
    // limit and across starts there; 5000 z's keep the whole text far past the bound.
    const auto around = [](const QString &before, const QString &across) {
        QString text = QString(limit - before.size(), u'a');
        text.replace(limit / 2, 1, u' ');
        return text + before + across + QString(5000, u'z');
    };
    const QString family = QString::fromUtf8("👩‍👩‍👧");
    // The limit falls inside runs where the boundary depends on text after it: spaces, hundreds of
    // combining accents, number punctuation, closing quotes and brackets, a joined family emoji,
    // CJK text, unbroken letters and a letter followed by combining marks.
    const QString cases[] = {
        around(QStringLiteral("word "), QStringLiteral("next words")),
        around(QStringLiteral("word"), QString(200, u' ') + QStringLiteral("next")),
        around(QStringLiteral("e"), QString(300, QChar(0x0301))),
        around(QStringLiteral("12"), QStringLiteral(",345.67% and more")),
        around(QStringLiteral("“quoted"), QStringLiteral("”) (and) more")),
        around(QString(), family.repeated(40)),
        QString::fromUtf8("漢字かな").repeated(limit),
        QString(limit + 200, u'a'),
        QString(limit - 1, u'a') + QString(400, QChar(0x0301)),
    };
    for (const QString &text : cases)
        EXPECT_EQ(TextBounds::bounded(text), cutOverTheWholeText(text))
            << text.mid(limit - 8, 16).toStdString();
}

} // namespace
