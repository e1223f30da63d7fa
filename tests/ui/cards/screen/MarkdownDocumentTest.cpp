/*
 * Tests how MarkdownDocument turns parsed Markdown into a QTextDocument, and how DigestCard lays
 * out its numbered points. Most tests build a document with build(), which parses the text into
 * blocks, splits them into segments and appends them in order. They then check its text, anchors,
 * block count or layout at a text width of 400. Helpers that read the layout need the document
 * laid out first, which setting the width and asking the layout for its size bring about. The
 * painting tests draw into a white image and count coloured pixels.
 */
#include "ui/cards/MarkdownDocument.h"

#include "common/QtPrinters.h"
#include "present/MarkdownSegments.h"
#include "ui/cards/DigestCard.h"
#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownBody.h"
#include "ui/kit/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the href of every anchor fragment, block by block in document order, so a link is
// listed once for each fragment it spans.
QStringList anchorsOf(const QTextDocument &document)
{
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().isAnchor())
                anchors.append(fragment.fragment().charFormat().anchorHref());
        }
    }
    return anchors;
}

void build(QTextDocument &document, const QString &markdown)
{
    // The objects helper is made for this document in the light appearance and handed to the
    // builder, which then gets every segment in the order MarkdownSegments yields them.
    auto *objects = new DocumentObjects(document, nullptr, Appearance::Light);
    MarkdownDocument builder(document, objects, Appearance::Light);
    for (const MarkdownSegment &piece : MarkdownSegments::of(MarkdownBlocks::parse(markdown)))
        builder.append(piece);
}

TEST(MarkdownDocument, KeepsOnlyWebLinksAndNamesNoResource)
{
    QTextDocument document;
    build(document, QStringLiteral("[web](https://e.com/a) [js](javascript:alert(1)) "
                                   "[file](file:///etc/passwd) <img src=\"file:///etc/passwd\">\n\n"
                                   "![local](file:///etc/hosts)\n\n- [item](http://e.com/b)"));
    // Only the https and http links stay anchors; the javascript and file links and the file image
    // leave none.
    EXPECT_EQ(anchorsOf(document), (QStringList{"https://e.com/a", "http://e.com/b"}));
    // The raw img tag stays as plain text, and the HTML holds no img element, so the document
    // names no resource.
    EXPECT_TRUE(document.toPlainText().contains(u"<img src=\"file:///etc/passwd\">"));
    EXPECT_FALSE(document.toHtml().contains(u"<img"));
}

TEST(MarkdownDocument, SetsEveryBlockFormInOrder)
{
    QTextDocument document;
    build(document, QStringLiteral("# Head\n\npara *em*\n\n- one\n- two\n\n3. three\n\n> quote\n\n"
                                   "```\ncode line\nsecond\n```\n\n---\n\nend"));
    const QString text = document.toPlainText();
    const QStringList expectedInOrder{"Head",  "para em",   "•\tone", "•\ttwo", "1\tthree",
                                      "quote", "code line", "second", "end"};
    // Each piece must be found at or after the place where the previous one was found; bullets
    // come out as a dot and a tab, and the list written from 3 is expected as 1 and a tab.
    qsizetype from = 0;
    for (const QString &piece : expectedInOrder) {
        const qsizetype at = text.indexOf(piece, from);
        EXPECT_GE(at, from) << piece.toStdString();
        from = at;
    }
}

// Where a block's line puts the character at `position` (counted in the block).
qreal xAt(const QTextBlock &block, int position)
{
    return block.layout()->lineAt(0).cursorToX(position);
}

TEST(MarkdownDocument, SetsListNumbersRightAlignedInOneColumn)
{
    QTextDocument document;
    QString list;
    for (int i = 1; i <= 12; ++i)
        list += QStringLiteral("%1. item\n").arg(i);
    build(document, list);
    document.setTextWidth(400);
    // Asking for the size forces the layout, so the blocks have lines before xAt reads them.
    document.documentLayout()->documentSize();
    QList<QTextBlock> items;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        items.append(block);
    ASSERT_EQ(items.size(), 12);
    // "\t9\titem" and "\t10\titem": the numbers end, and the texts start, at one place.
    const QTextBlock &nine = items[8];
    const QTextBlock &ten = items[9];
    // Position 2 in nine and position 3 in ten are the ends of the numbers, and 3 and 4 the starts
    // of the texts; item 1 must start its text where item 10 does.
    EXPECT_NEAR(xAt(nine, 2), xAt(ten, 3), 0.5);
    EXPECT_NEAR(xAt(nine, 3), xAt(ten, 4), 0.5);
    EXPECT_NEAR(xAt(items[0], 3), xAt(ten, 4), 0.5);
    // The "10" begins left of the "9", so the numbers line up on their right.
    EXPECT_LT(xAt(ten, 1), xAt(nine, 1));
}

TEST(MarkdownDocument, SetsALongParagraphAsJoinedBlocks)
{
    QTextDocument document;
    // Fifty thousand characters of one paragraph must become 4 blocks, each no longer than the
    // segment limit plus its block separator, with no top margin so they read as one paragraph.
    build(document, QStringLiteral("word ").repeated(10000));
    EXPECT_EQ(document.blockCount(), 4);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        EXPECT_LE(block.length(), MarkdownSegments::limit + 1);
        EXPECT_EQ(block.blockFormat().topMargin(), 0);
    }
}

// Where the text of the block that reads `text` starts across the document.
qreal textStart(QTextDocument &document, const QString &text)
{
    // Sets the width itself, so callers need not lay out first; the x of character 0 is added to
    // the block's left so indents and margins count.
    document.setTextWidth(400);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text() == text)
            return document.documentLayout()->blockBoundingRect(block).left() +
                   block.layout()->lineAt(0).cursorToX(0);
    }
    // If no block reads the text, the test fails here and 0 is returned.
    ADD_FAILURE() << "no block reads " << text.toStdString();
    return 0;
}

TEST(MarkdownDocument, AQuotesTextStandsItsGapAfterTheBar)
{
    QTextDocument article;
    build(article, QStringLiteral("plain\n\n> quoted"));
    // The preview comes from a MarkdownBody and is cloned into a document the test owns and can
    // lay out.
    const MarkdownBody body(QStringLiteral("dropped title\n\nplain\n> quoted"), {}, false);
    std::unique_ptr<QTextDocument> preview(body.document().clone());
    const struct
    {
        const char *name;
        QTextDocument &document;
        qreal gap;
    } cases[] = {{"article", article, 12}, {"preview", *preview, 10}};
    for (const auto &[name, document, gap] : cases) {
        // The quote's text must stand the 2-pixel bar plus the gap right of the plain text, which
        // is 14 in the article and 12 in the preview, within 0.5.
        const qreal bar = 2;
        EXPECT_NEAR(textStart(document, QStringLiteral("quoted")) -
                        textStart(document, QStringLiteral("plain")),
                    bar + gap, 0.5)
            << name;
    }
}

// Shapes a server makes of long pages: each stays a few blocks for the layout, however many
// rows it has, and no block is grown piece by piece.
TEST(MarkdownDocument, LongListsQuotesAndCodeStayFewBlocks)
{
    const struct
    {
        const char *name;
        QString markdown;
        int mostBlocks;
    } shapes[] = {
        {"bulleted list", QStringLiteral("- x\n").repeated(1000), 20},
        {"numbered list", QStringLiteral("1. x\n").repeated(1000), 20},
        {"quotes", QStringLiteral("> q\n\n").repeated(1000), 20},
        {"code", "```\n" + QStringLiteral("total += weights[index];\n").repeated(2000) + "```", 8},
    };
    for (const auto &[name, markdown, mostBlocks] : shapes) {
        QTextDocument document;
        build(document, markdown);
        EXPECT_LE(document.blockCount(), mostBlocks) << name;
        // The root frame may hold at most one child frame, so the rows are not set as a table.
        EXPECT_TRUE(document.rootFrame()->childFrames().size() <= 1) << name << ": no tables";
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            EXPECT_LE(block.length(), MarkdownSegments::limit + 1) << name;
    }
}

// The tops of the lines of every block, across the document.
QList<qreal> lineTops(QTextDocument &document)
{
    document.setTextWidth(400);
    QList<qreal> tops;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A line's y is counted within its block, so the block's top is added to place every line
        // in the document.
        const qreal top = document.documentLayout()->blockBoundingRect(block).top();
        for (int line = 0; line < block.layout()->lineCount(); ++line)
            tops.append(top + block.layout()->lineAt(line).y());
    }
    return tops;
}

// Rows that share a block stand as far apart as rows of blocks of their own, and so does
// what follows them.
TEST(MarkdownDocument, RowsSharingABlockStandAsApartAsRowsOfTheirOwn)
{
    const QString longText = QStringLiteral("quoted words beyond one line row");
    const struct
    {
        const char *name;
        QString shared;
        QString separate;
    } cases[] = {
        {"list", QStringLiteral("- x\n").repeated(70) + "\nafter",
         QStringLiteral("- x\n").repeated(3) + "\nafter"},
        {"quotes", QStringLiteral("> q\n\n").repeated(3) + "after",
         QStringLiteral("> %1\n\n").arg(longText).repeated(3) + "after"},
    };
    for (const auto &[name, shared, separate] : cases) {
        QTextDocument sharing;
        build(sharing, shared);
        QTextDocument own;
        build(own, separate);
        const QList<qreal> rows = lineTops(sharing);
        const QList<qreal> apart = lineTops(own);
        // The shared case must lay out in fewer blocks than it has lines, and the separate case
        // must come to exactly four lines: three rows and the text after.
        ASSERT_GE(rows.size(), 4) << name;
        ASSERT_EQ(apart.size(), 4) << name;
        EXPECT_LT(sharing.blockCount(), rows.size()) << name << ": rows share blocks";
        EXPECT_NEAR(rows[1] - rows[0], apart[1] - apart[0], 0.5) << name;
        EXPECT_NEAR(rows[2] - rows[1], apart[2] - apart[1], 0.5) << name;
        // The last gap compared runs from the last row to the text after them.
        EXPECT_NEAR(rows.last() - rows[rows.size() - 2], apart[3] - apart[2], 0.5)
            << name << ": the text after them";
    }
}

// How many pixels of the rectangle are red: the markers' and bars' colour over white paper.
int redPixels(const QImage &image, const QRect &area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts when its red exceeds its green by more than 40: white gives 0 and
            // does not count, while (200, 60, 60) gives 140 and does.
            red += pixel.red() - pixel.green() > 40;
        }
    }
    return red;
}

// The markers of shared list rows and the bars of shared quotes are drawn by the view, one for
// each row, in the margin before its text.
TEST(MarkdownDocument, TheViewDrawsAMarkerAndABarForEachSharedRow)
{
    QTextDocument document;
    // With no margin, the rectangles checked below can start at x 0 and at the line tops.
    document.setDocumentMargin(0);
    build(document,
          QStringLiteral("1. x\n").repeated(70) + "\n" + QStringLiteral("> q\n\n").repeated(3));
    document.setTextWidth(400);
    QImage page(400, qCeil(document.size().height()), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // The document is drawn first and the marks over it, through the static paintMarks across the
    // whole page.
    document.documentLayout()->draw(&painter, {});
    MarkdownDocument::paintMarks(painter, document, QRectF(page.rect()));
    painter.end();
    const QList<qreal> tops = lineTops(document);
    // The 70 list rows and 3 quotes make 73 lines.
    ASSERT_EQ(tops.size(), 73);
    for (const int row : {0, 9, 69}) {
        // A row's number is looked for in the first 16 columns, from 4 to 15 pixels below the
        // row's top, and needs at least 4 red pixels.
        const QRect marker(0, qRound(tops[row]) + 4, 16, 12);
        EXPECT_GE(redPixels(page, marker), 4) << "the number of row " << row + 1;
    }
    for (const int quote : {70, 71, 72}) {
        // The bar must fill columns 0 and 1 over 12 rows, all 24 pixels red, while columns 3 to 10
        // beside it hold no red.
        const QRect bar(0, qRound(tops[quote]) + 2, 2, 12);
        EXPECT_EQ(redPixels(page, bar), bar.width() * bar.height())
            << "the bar of quote " << quote - 69;
        const QRect gapAfterBar(3, qRound(tops[quote]) + 2, 8, 12);
        EXPECT_EQ(redPixels(page, gapAfterBar), 0) << "quote " << quote - 69;
    }
}

// A code block stands on the drawer's colour in a rectangle rounded by 8: its corners show
// the page, its edges the ground.
TEST(MarkdownDocument, ACodeBlocksGroundIsRounded)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    build(document, QStringLiteral("Before\n\n```\nlet x = 1\nlet y = 2\n```\n"));
    document.setTextWidth(400);
    QTextBlock block = document.begin();
    // Finds the first block marked with the code ground property; the test stops if there is none.
    while (block.isValid() &&
           !block.blockFormat().hasProperty(MarkdownDocument::codeGroundProperty))
        block = block.next();
    ASSERT_TRUE(block.isValid());
    const QRectF code = document.documentLayout()->blockBoundingRect(block);
    // The ground reaches the padding past the code, across the column.
    const qreal padding = MarkdownDocument::codePadding;
    // The ground is the code block's bounds grown by the padding above and below, across the full
    // 400 width.
    const QRect ground = QRectF(0, code.top() - padding, 400, code.height() + 2 * padding).toRect();
    const QTextLine line = block.layout()->lineAt(0);
    EXPECT_NEAR(code.left() + line.x() - ground.left(), 12, 1)
        << "the code stands 12 inside its ground";
    QImage page(400, qCeil(document.size().height()), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Grounds are painted before the document, so the code is drawn over its ground.
    MarkdownDocument::paintGrounds(painter, document, QRectF(page.rect()));
    document.documentLayout()->draw(&painter, {});
    painter.end();
    const QColor drawer = Theme::drawer.resolve(Appearance::Light);
    // Pixels one in from the ground's top-left and bottom-right corners must stay white, outside
    // the rounding, while points one in from its left and top edges must be the drawer colour.
    struct Spot
    {
        const char *where;
        QPoint point;
        QColor colour;
    } spots[] = {
        {"top-left corner", ground.topLeft() + QPoint(1, 1), Qt::white},
        {"bottom-right corner", ground.bottomRight() - QPoint(1, 1), Qt::white},
        {"left edge", QPoint(ground.left() + 1, ground.center().y()), drawer},
        {"top edge", QPoint(ground.center().x() + 100, ground.top() + 1), drawer},
    };
    for (const Spot &spot : spots)
        EXPECT_EQ(page.pixelColor(spot.point).rgb(), spot.colour.rgb()) << spot.where;
}

TEST(DigestCard, EachNumberStartsABoxOfFourteenAndThePointFollowsAfterEight)
{
    QStringList points;
    for (int i = 1; i <= 10; ++i)
        points.append(QStringLiteral("point"));
    // Ten points and no summary, with both flags false.
    const DigestCard card(std::nullopt, points, false, false);
    std::unique_ptr<QTextDocument> document(card.document().clone());
    document->setTextWidth(400);
    // Forces layout on the clone before the x positions are read.
    document->documentLayout()->documentSize();
    QList<QTextBlock> rows;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().endsWith(u"\tpoint"))
            rows.append(block);
    }
    ASSERT_EQ(rows.size(), 10);
    const QTextBlock &one = rows[0];
    const QTextBlock &ten = rows[9];
    // In "1\tpoint" position 0 starts the number and 2 starts the point; in "10\tpoint" the point
    // starts at 3.
    EXPECT_NEAR(xAt(one, 0), xAt(ten, 0), 0.5) << "both numbers start the box";
    EXPECT_NEAR(xAt(one, 2) - xAt(one, 0), 14 + 8, 0.5);
    EXPECT_NEAR(xAt(ten, 3), xAt(one, 2), 0.5) << "the points start at one place";
}

TEST(DigestCard, ShowsNoEmptySummaryAndNumbersThePoints)
{
    // An empty summary string is expected to show no summary: the text opens with the "Key points"
    // heading, and the points are numbered 1 to 3.
    const DigestCard empty(QString(), {"a", "b", "c"}, false, false);
    const QString text = empty.document().toPlainText();
    EXPECT_TRUE(text.startsWith(u"Key points")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"1\ta") && text.contains(u"2\tb") && text.contains(u"3\tc"));
    // With no summary, no points and both flags true, the heading alone is expected.
    const DigestCard none(std::nullopt, {}, true, true);
    EXPECT_EQ(none.document().toPlainText(), u"Key points");
}

} // namespace
