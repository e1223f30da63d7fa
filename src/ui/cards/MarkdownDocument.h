#pragma once

#include "present/MarkdownSegments.h"
#include "ui/kit/DynamicColor.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <optional>

class DocumentObjects;
class QPainter;
class QTextDocument;
class QTextFrame;

// Sets Markdown into a QTextDocument with a cursor and formats, never through HTML or the
// document's own Markdown reader, so nothing in the text can name a resource, a style or a
// script. Each append adds at the end; colours are resolved for one appearance, so a change
// of appearance builds the document again.
class MarkdownDocument
{
public:
    // The look of article text: serif 17 pt, the body of pages and previews.
    static constexpr qreal bodySize = 17;
    static constexpr qreal blockSpacing = 14;
    // A quote's bar: a block property holding its colour, drawn by paintBars() down the
    // block's left edge, in the margin before its text.
    static constexpr int barColorProperty = QTextFormat::UserProperty + 20;
    static constexpr qreal barWidth = 2;
    // A block of list rows, one a line, whose markers paintMarks() draws in the margin before
    // them: the column they stand in, their colour and the number of the first (bullets have
    // none).
    static constexpr int markerColumnProperty = QTextFormat::UserProperty + 21;
    static constexpr int markerColorProperty = QTextFormat::UserProperty + 22;
    static constexpr int markerNumberProperty = QTextFormat::UserProperty + 23;
    // A block of short quotes, one a line, each with a bar of its own.
    static constexpr int barPerLineProperty = QTextFormat::UserProperty + 24;
    // A block of code: the colour of the rounded ground paintGrounds() lays under it, and
    // whether the ground goes on above or below it, into a block of the same code, in this
    // document or across a page break.
    static constexpr int codeGroundProperty = QTextFormat::UserProperty + 25;
    // A block of an article's rules, one a line, which paintMarks() draws in this colour.
    static constexpr int ruleColorProperty = QTextFormat::UserProperty + 28;
    static constexpr qreal ruleThickness = 1;
    static constexpr int codeOpenAboveProperty = QTextFormat::UserProperty + 26;
    static constexpr int codeOpenBelowProperty = QTextFormat::UserProperty + 27;
    // Characters of a list row that only place its marker, the tabs before and after it, and
    // the marker itself: a copy takes the marker followed by one space.
    static constexpr int layoutOnlyProperty = QTextFormat::UserProperty + 29;
    static constexpr int markerProperty = QTextFormat::UserProperty + 30;
    static constexpr qreal codeGroundRadius = 8;
    static constexpr qreal codePadding = 12;

    MarkdownDocument(QTextDocument &document, DocumentObjects *objects, Appearance appearance);

    // The document goes on from another whose last piece was `previous`: the first piece
    // takes the space above it that it would take after `previous` in one document.
    void goOnAfter(const MarkdownSegment &previous);
    // The document is one page of several, and another goes on from it: a code block that
    // goes on in the next page (`continued`) is open at its foot.
    void endPage(bool continued);

    // One piece of an article; a joined piece follows the one before without a gap.
    void append(const MarkdownSegment &piece);
    // A short quote that shares a block with the short quotes next to it, a quote a line.
    static bool isQuoteRow(const MarkdownSegment &piece);
    // Short quotes one after another (each isQuoteRow), set as appending each would set them,
    // with one insertion for each run of plain ones.
    void appendQuoteRows(const QList<MarkdownSegment> &pieces);

    // The pieces the blocks are made of, for the previews and digests.
    void appendText(const InlineText &text, const QTextCharFormat &format,
                    const QTextBlockFormat &block);
    // Where a marker stands in its column.
    enum class MarkerAlignment { Right, Left };
    // A row of a list: the marker in a column, a gap, then the text.
    void appendMarked(const QString &marker, const QTextCharFormat &markerFormat,
                      const InlineText &text, const QTextCharFormat &format,
                      const QTextBlockFormat &block, qreal column, qreal gap,
                      MarkerAlignment alignment = MarkerAlignment::Right);
    // The width of a column that holds every number up to `last` in the font.
    static qreal numberColumn(const QFont &font, qsizetype last);
    // The space kept above and below a block set apart from its neighbours.
    struct Margins
    {
        qreal above = 0;
        qreal below = 0;
    };
    // A quote: a bar, the gap, then the text.
    void appendQuote(const InlineText &text, const QTextCharFormat &format, Margins margins,
                     qreal gap);
    // Draws the quotes' bars and the list markers of the blocks that meet `clip`, in the
    // document's coordinates; a view of the document calls it after drawing the text.
    static void paintMarks(QPainter &painter, const QTextDocument &document, const QRectF &clip);
    // The marker drawn before a row of a block of list rows: its number, or a bullet; none
    // when the block has no marker column.
    static std::optional<QString> markerOf(const QTextBlock &block, int row);
    // Under the text: the rounded grounds of the code blocks that meet the clip.
    static void paintGrounds(QPainter &painter, const QTextDocument &document, const QRectF &clip);
    void appendRule(const QColor &color, qreal thickness, qreal above, qreal below);
    void appendGap(qreal height);

    QColor color(const DynamicColor &color) const { return color.resolve(m_appearance); }
    // A character format of a font in a colour.
    QTextCharFormat textFormat(const QFont &font, const DynamicColor &color) const;
    // A block format with the space below it and extra space between its lines.
    static QTextBlockFormat blockFormat(qreal below, qreal lineSpacing = 0, qreal above = 0);

    // The inline text of one line, with the parser's fallback.
    static InlineText inlineOf(QStringView text);

private:
    QTextCursor startBlock(const QTextBlockFormat &format);
    void insertInline(QTextCursor &cursor, const InlineText &text, const QTextCharFormat &format);
    static void paintMarkers(QPainter &painter, const QTextBlock &block, const QRectF &box);
    void appendHeading(const MarkdownSegment &piece);
    void appendList(const MarkdownSegment &piece);
    QTextCharFormat quoteFormat() const;
    void appendCode(const MarkdownSegment &piece);
    void appendRuleRow(const MarkdownSegment &piece);
    // The last code block goes on below.
    void openCodeBelow();
    // A block of no height.
    static QTextBlockFormat emptyLine();
    void appendPicture(const QUrl &url);
    // The space above the next piece: none when it is joined to the one before.
    qreal gapBefore(const MarkdownSegment &piece, qreal extra = 0) const;

    QTextDocument &m_document;
    DocumentObjects *m_objects;
    Appearance m_appearance;
    // The last block is empty and takes the next text: the document's first block, or the
    // line after a code block.
    bool m_reuseLast = true;
    // The next block takes no space above: it starts the article, or follows a code block,
    // which keeps the gap below itself.
    bool m_gapTaken = true;
    // The space below the last block that its last line's spacing already holds: the
    // spacing of the rows that share it.
    qreal m_spacingGiven = 0;
    // The short quotes, or the rules, the last block holds.
    qsizetype m_quoteRows = 0;
    qsizetype m_ruleRows = 0;
    // The last piece is code; or, before any block, the last of the page before.
    bool m_inCode = false;
    QTextBlock m_codeBlock;
    bool m_afterCode = false;
    bool m_afterRule = false;
    // Nothing is set yet in a document that goes on from another.
    bool m_pageHead = false;
    // The space below the last block of the page before, which the first block here keeps
    // above itself at least.
    qreal m_carriedBelow = 0;
    std::optional<QTextCharFormat> m_codeFormat;
};
