#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Keyword colouring of code for one-line previews and code blocks: a single pass that
// knows quotes, words and everything else, and no language. Comments are coloured like
// any other words.
namespace CodeHighlight {

enum class Role {
    Plain,       // a word that takes the colour of the surrounding text
    Keyword,     // purple
    TypeName,    // a word starting upper case: teal
    String,      // from a quote to the same quote, quotes included: red
    Punctuation, // white space, operators, anything not in a word: secondary
};

// A stretch of the code in UTF-16 units. Neighbouring runs never share a role.
struct Run
{
    qsizetype start = 0;
    qsizetype length = 0;
    Role role = Role::Plain;

    friend bool operator==(const Run &, const Run &) = default;
};

// The runs that cover the whole code, in order. Characters are user-perceived ones, so a
// quote followed by a combining mark is not a quote.
QList<Run> runs(QStringView code);

// Case-sensitive: "SELECT" and "select" are keywords, "Select" is not.
bool isKeyword(QStringView word);

} // namespace CodeHighlight
