#include "common/Eventually.h"
#include "common/LayoutQuiet.h"
#include "present/MarkdownSegments.h"
#include "ui/cards/DigestCard.h"
#include "ui/cards/DocumentObjects.h"
#include "ui/cards/DrawnText.h"
#include "ui/cards/MarkdownBody.h"
#include "ui/cards/MarkdownDocument.h"
#include "ui/cards/PagedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList digestPoints()
{
    QStringList points;
    for (int point = 1; point <= 12; ++point)
        points.append(QStringLiteral("the budget for the year holds, with a reserve kept for "
                                     "the spring, point %1")
                          .arg(point));
    return points;
}

QString longList()
{
    QString text;
    for (int item = 1; item <= 60; ++item)
        text += QStringLiteral("- item %1 budget review on Friday with the whole team\n").arg(item);
    return text;
}

// A layout asking a document's height at a width it does not have, as a column asks its
// preferred width, learns the height it would have there and changes nothing it shows: the
// document stays laid out at its own width and nothing above it is laid out again.
TEST(DocumentWidget, AskingTheHeightAtAnotherWidthChangesNothingShown)
{
    using Make = std::function<DocumentWidget *()>;
    const struct
    {
        const char *name;
        Make make;
    } cases[]{
        {"a Markdown block", [] { return new MarkdownBody(longList(), std::nullopt, false); }},
        {"key points",
         [] { return new DigestCard(QStringLiteral("A summary."), digestPoints(), false, false); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        DocumentWidget *shown = c.make();
        layout->addWidget(shown);
        column.resize(400, 2000);
        column.show();
        ASSERT_TRUE(eventually([&] { return shown->width() == 400 - 2 * 11; }));
        QCoreApplication::sendPostedEvents();
        const qreal width = shown->document().textWidth();
        int reports = 0;
        QObject::connect(shown->document().documentLayout(),
                         &QAbstractTextDocumentLayout::documentSizeChanged, &column,
                         [&reports] { ++reports; });
        LayoutQuiet quiet(column);

        const int asked = shown->heightForWidth(200);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        std::unique_ptr<DocumentWidget> there(c.make());
        there->resize(200, 100);
        there->show();
        EXPECT_EQ(asked, qCeil(there->document().size().height()));
        EXPECT_GT(asked, shown->heightForWidth(int(width))) << "narrower, the text is taller";
        EXPECT_EQ(shown->document().textWidth(), width);
        EXPECT_EQ(reports, 0) << "the document shown was laid out again";
        EXPECT_EQ(quiet.count(), 0);
    }
}

// A copy from a Markdown block, short or set in pages, or from the key points, is the text as
// drawn: a row of a list a line, its marker and one space before its text, no tab the layout
// placed the marker with.
TEST(DocumentWidget, ACopyIsTheTextAsDrawnWithoutTheLayoutsTabs)
{
    const struct
    {
        const char *name;
        QString markdown;
        QString copied;
    } cases[]{
        {"bullets", QStringLiteral("- tent\n* stove\n- [ ] matches"),
         QStringLiteral("• tent\n• stove\n• matches")},
        {"a numbered list", QStringLiteral("# Steps\n1. pack\n2. drive"),
         QStringLiteral("Steps\n1. pack\n2. drive")},
        {"a link", QStringLiteral("- see [the notes](https://example.org/notes) today"),
         QStringLiteral("• see the notes today")},
        {"a heading", QStringLiteral("## Plans\n\nWe go on Friday\n- early"),
         QStringLiteral("Plans\n\nWe go on Friday\n• early")},
    };
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarkdownBody body(c.markdown, std::nullopt, false);
        body.selectAll();
        body.copy();
        EXPECT_EQ(clipboard->text(), c.copied) << "a short block";

        std::unique_ptr<PagedDocument> pages(MarkdownBody::paged(c.markdown, false));
        pages->resize(400, 300);
        pages->show();
        ASSERT_TRUE(eventually([&] { return pages->isComplete(); }));
        pages->selectAll();
        pages->copy();
        EXPECT_EQ(clipboard->text(), c.copied) << "a block set in pages";
    }

    const QString list = longList().repeated(8);
    std::unique_ptr<PagedDocument> pages(MarkdownBody::paged(list, false));
    pages->resize(400, 300);
    pages->show();
    ASSERT_TRUE(eventually([&] { return pages->isComplete(); }));
    ASSERT_GT(pages->pageCount(), 1);
    pages->selectAll();
    pages->copy();
    EXPECT_EQ(clipboard->text(), QString(list).replace(u"- "_s, u"• "_s).trimmed())
        << "a list across pages";

    DigestCard digest(QStringLiteral("The gist."),
                      {QStringLiteral("first"), QStringLiteral("second")}, false, false);
    digest.selectAll();
    digest.copy();
    EXPECT_EQ(clipboard->text(), u"The gist.\nKey points\n1 first\n2 second");
}

// A part of a list: the rows from where it starts, the first without its marker when the
// part begins within it, as dragging over two bullets selects.
TEST(DrawnText, APartOfAListTakesTheMarkersOfTheRowsItStarts)
{
    MarkdownBody body(QStringLiteral("- with the whole team\n- ship the draft"), std::nullopt,
                      false);
    const QTextDocument &document = body.document();
    const int from = document.find(QStringLiteral("whole")).selectionStart();
    const int to = document.find(QStringLiteral("the draft")).selectionEnd();
    EXPECT_EQ(DrawnText::between(document, from, to), u"whole team\n• ship the draft");
}

// The rows of a long list share blocks whose markers the view draws; a copy writes them in.
TEST(DrawnText, TheMarkersTheViewDrawsAreWrittenIn)
{
    const struct
    {
        const char *name;
        QString item;
        QString first;
        QString last;
    } cases[]{
        {"bullets", QStringLiteral("- x\n"), QStringLiteral("• x"), QStringLiteral("• x")},
        {"numbers", QStringLiteral("1. x\n"), QStringLiteral("1 x"), QStringLiteral("70 x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        auto *objects = new DocumentObjects(document, nullptr, Appearance::Light);
        MarkdownDocument builder(document, objects, Appearance::Light);
        for (const MarkdownSegment &piece :
             MarkdownSegments::of(MarkdownBlocks::parse(c.item.repeated(70) + "\n---\n\nend")))
            builder.append(piece);
        const QStringList lines =
            DrawnText::between(document, 0, document.characterCount() - 1).split(u'\n');
        ASSERT_EQ(lines.size(), 71) << "seventy rows and the text after the rule";
        EXPECT_EQ(lines.first(), c.first);
        EXPECT_EQ(lines[69], c.last);
        EXPECT_EQ(lines.last(), u"end");
    }
}

} // namespace
