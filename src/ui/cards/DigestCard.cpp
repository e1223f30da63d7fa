/*
 * Fills a DocumentWidget's document with a page digest: an optional summary, a "Key points"
 * heading and a numbered list. build reads only the values given to the constructor, which stores
 * them and then calls rebuild once. Compact mode switches the text style and serif switches the
 * design, for the summary and the points alike.
 */
#include "ui/cards/DigestCard.h"

#include "ui/cards/MarkdownDocument.h"
#include "ui/kit/Theme.h"

namespace {

// Each number starts a box of its own width, the point 8 after it.
constexpr qreal digestNumberBox = 14;
// The gap between the number box and the point's text.
constexpr qreal digestNumberGap = 8;

} // namespace

DigestCard::DigestCard(const std::optional<QString> &summary, const QStringList &points,
                       bool compact, bool serif, QWidget *parent)
    : DocumentWidget(parent)
    , m_summary(summary)
    , m_points(points)
    , m_compact(compact)
    , m_serif(serif)
{
    // The accessible name joins the summary and all points with spaces; a missing summary counts
    // as empty.
    setAccessibleName(QStringList{m_summary.value_or(QString()), m_points.join(u' ')}.join(u' '));
    rebuild();
}

void DigestCard::build(MarkdownDocument &document) const
{
    const Theme::Design design = m_serif ? Theme::Design::Serif : Theme::Design::Default;
    const QFont textFont =
        Theme::font(m_compact ? Theme::TextStyle::Callout : Theme::TextStyle::Body, design);
    const QTextCharFormat text = document.textFormat(textFont, Theme::ink);
    qreal above = 0;
    // An absent or empty summary is skipped, and the heading then gets no extra 12 above it.
    if (m_summary && !m_summary->isEmpty()) {
        document.appendText(MarkdownInline::plain(*m_summary), text,
                            MarkdownDocument::blockFormat(0, 3));
        above = 12;
    }
    document.appendText(MarkdownInline::plain(tr("Key points")),
                        document.textFormat(Theme::font(13, QFont::DemiBold), Theme::ink),
                        MarkdownDocument::blockFormat(4, 0, above));
    const QFont numberFont = Theme::font(15, QFont::Medium, Theme::Design::Serif);
    const QTextCharFormat number = document.textFormat(numberFont, Theme::ruleRed);
    // Points are numbered from 1, each in red serif and followed by a thin blue rule.
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        document.appendMarked(QString::number(i + 1), number, MarkdownInline::plain(m_points[i]),
                              text, MarkdownDocument::blockFormat(5, 3, 5), digestNumberBox,
                              digestNumberGap, MarkdownDocument::MarkerAlignment::Left);
        document.appendRule(document.color(Theme::ruleBlue), 1, 0, 0);
    }
}

#include "moc_DigestCard.cpp"
