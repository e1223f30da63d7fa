/*
 * Checks the code highlighter by turning each run it returns into the text it covers and that
 * run's role, then comparing the list with the expected pieces for a table of snippets. The
 * snippets cover keywords, case, quotes that never close or hold other quotes, strings across
 * lines, word characters, CJK letters, emoji, combining marks and empty input. A separate test
 * ignores roles and checks only that the runs tile the input from its first character to its last.
 */
#include "ui/kit/CodeHighlight.h"

#include <gtest/gtest.h>

#include <ostream>

using CodeHighlight::Role;

namespace {

struct Piece
{
    QString text;
    Role role;

    // The defaulted equality compares both text and role, so EXPECT_EQ can compare whole vectors,
    // and PrintTo makes a failing comparison print each piece as its quoted text and role name.
    friend bool operator==(const Piece &, const Piece &) = default;
    friend void PrintTo(const Piece &piece, std::ostream *out)
    {
        // The array is indexed by int(role), so its names must follow the order of the Role
        // enumerators; a role past the fifth would read beyond it.
        static const char *names[] = {"Plain", "Keyword", "TypeName", "String", "Punctuation"};
        *out << '"' << piece.text.toStdString() << "\" " << names[int(piece.role)];
    }
};

// Slices the code with mid(start, length) for each run; in "let name = …", a run with start 4 and
// length 4 yields "name".
std::vector<Piece> pieces(const QString &code)
{
    std::vector<Piece> result;
    for (const CodeHighlight::Run &run : CodeHighlight::runs(code))
        result.push_back({code.mid(run.start, run.length), run.role});
    return result;
}

struct HighlightCase
{
    const char *name;
    QString code;
    std::vector<Piece> expected;
};

class CodeHighlightCases : public testing::TestWithParam<HighlightCase>
{};

TEST_P(CodeHighlightCases, ColoursEachStretch)
{
    // Runs once for each table entry; the instance takes the entry's name through the lambda given
    // to INSTANTIATE_TEST_SUITE_P.
    EXPECT_EQ(pieces(GetParam().code), GetParam().expected);
}

const HighlightCase highlightCases[] = {
    {"CommentWordsAreWords",
     "let name = 'Bob' // Greeting",
     {{"let", Role::Keyword},
      {" ", Role::Punctuation},
      {"name", Role::Plain},
      {" = ", Role::Punctuation},
      {"'Bob'", Role::String},
      {" // ", Role::Punctuation},
      {"Greeting", Role::TypeName}}},
    {"SqlKeywordsAreCaseSensitive",
     "SELECT id FROM t; Select",
     {{"SELECT", Role::Keyword},
      {" ", Role::Punctuation},
      {"id", Role::Plain},
      {" ", Role::Punctuation},
      {"FROM", Role::Keyword},
      {" ", Role::Punctuation},
      {"t", Role::Plain},
      {"; ", Role::Punctuation},
      {"Select", Role::TypeName}}},
    {"UnterminatedStringRunsToTheEnd",
     "echo \"hi there",
     {{"echo", Role::Plain}, {" ", Role::Punctuation}, {"\"hi there", Role::String}}},
    {"NoEscapesTheFirstEqualQuoteCloses",
     "\"a\\\"b\"",
     {{"\"a\\\"", Role::String}, {"b", Role::Plain}, {"\"", Role::String}}},
    {"OtherQuotesInsideAStringStayInIt",
     "`it's` | npm",
     {{"`it's`", Role::String}, {" | ", Role::Punctuation}, {"npm", Role::Keyword}}},
    {"StringsSpanLines",
     "x = 'a\nb' + y",
     {{"x", Role::Plain},
      {" = ", Role::Punctuation},
      {"'a\nb'", Role::String},
      {" + ", Role::Punctuation},
      {"y", Role::Plain}}},
    {"UnderscoresAndDigitsBelongToWords",
     "_id2 Foo_bar 42",
     {{"_id2", Role::Plain},
      {" ", Role::Punctuation},
      {"Foo_bar", Role::TypeName},
      {" ", Role::Punctuation},
      {"42", Role::Plain}}},
    {"CjkLettersMakeWords",
     QString::fromUtf8("変数 = \"値\"; Ｘ"),
     {{QString::fromUtf8("変数"), Role::Plain},
      {" = ", Role::Punctuation},
      {QString::fromUtf8("\"値\""), Role::String},
      {"; ", Role::Punctuation},
      {QString::fromUtf8("Ｘ"), Role::TypeName}}},
    {"EmojiIsOneCharacterOutsideWords",
     QString::fromUtf8("ok👍🏽go '🙂'"),
     {{"ok", Role::Plain},
      {QString::fromUtf8("👍🏽"), Role::Punctuation},
      {"go", Role::Plain},
      {" ", Role::Punctuation},
      {QString::fromUtf8("'🙂'"), Role::String}}},
    {"QuoteWithCombiningMarkIsNoQuote",
     QString::fromUtf8("'it'\u0301s' end"),
     {{QString::fromUtf8("'it'\u0301s'"), Role::String},
      {" ", Role::Punctuation},
      {"end", Role::Plain}}},
    {"CombiningMarkStaysInItsWord",
     QString::fromUtf8("cafe\u0301 = Cafe\u0301"),
     {{QString::fromUtf8("cafe\u0301"), Role::Plain},
      {" = ", Role::Punctuation},
      {QString::fromUtf8("Cafe\u0301"), Role::TypeName}}},
    {"Empty", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Code, CodeHighlightCases, testing::ValuesIn(highlightCases),
                         [](const testing::TestParamInfo<HighlightCase> &info) {
                             // Test names come from each entry's name, so names must stay unique
                             // and made of letters, digits and underscores.
                             return info.param.name;
                         });

// Roles are ignored here; only the run boundaries are checked, on input with an accented letter
// and an emoji.
TEST(CodeHighlight, RunsCoverTheCodeWithoutGaps)
{
    const QString code = QString::fromUtf8("fn main() { println!(\"héllo 🌍\"); } // Done");
    qsizetype next = 0;
    for (const CodeHighlight::Run &run : CodeHighlight::runs(code)) {
        EXPECT_EQ(run.start, next);
        EXPECT_GT(run.length, 0);
        // The next run must begin exactly where this one ends, so a gap or an overlap fails the
        // check on start.
        next = run.start + run.length;
    }
    // QString size counts UTF-16 units, so the emoji's surrogate pair counts as two units and the
    // runs must be measured in those units to reach the end.
    EXPECT_EQ(next, code.size());
}

} // namespace
