#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

// A stretch of inline text in one style.
struct InlineRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool strong = false;
    bool emphasis = false;
    bool strikethrough = false;
    bool code = false;
    // Only absolute http and https links keep their target; others read as their label.
    QUrl link;

    friend bool operator==(const InlineRun &, const InlineRun &) = default;
};
// Lists of runs, texts and blocks grow by moving their bytes, not element by element.
Q_DECLARE_TYPEINFO(InlineRun, Q_RELOCATABLE_TYPE);

// Text with the runs that style it; the runs cover the text in order, without gaps.
struct InlineText
{
    QString text;
    QList<InlineRun> runs;

    friend bool operator==(const InlineText &, const InlineText &) = default;
};
Q_DECLARE_TYPEINFO(InlineText, Q_RELOCATABLE_TYPE);

// The inline forms of one Markdown line or paragraph: escapes, code spans, "*" and "_"
// emphasis (by the flanking and delimiter-stack rules), "~~", links, "<http…>", images (as
// their alternative text) and a few entities. Raw HTML stays literal. Iterative and linear;
// past maxOpenDelimiters pending openers or maxRuns pieces the text comes back unchanged.
namespace MarkdownInline {

inline constexpr int maxOpenDelimiters = 64;
inline constexpr int maxRuns = 10000;

InlineText parse(QStringView text);

// The text as one unstyled run.
InlineText plain(QStringView text);

// Parses the texts of one article, sharing what their results have in common: a text with no
// inline form keeps the caller's string, and such texts of one length share their one run.
class SharingParser
{
public:
    InlineText parse(const QString &text);

private:
    QHash<qsizetype, QList<InlineRun>> m_plainRuns;
};

} // namespace MarkdownInline
