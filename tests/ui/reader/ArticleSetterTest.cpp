#include "ui/reader/ArticleSetter.h"

#include "common/Eventually.h"
#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"
#include "ui/reader/ArticleBody.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

constexpr qreal pageWidth = 560;

// Every line of a document where it stands, with its text, and where each block of list
// rows starts counting.
struct Lines
{
    QStringList texts;
    QList<qreal> tops;
    QList<int> numbers;

    void add(const QTextDocument &document, qreal top)
    {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // The empty blocks about a code block's frame hold no line of the text.
            if (block.length() == 1)
                continue;
            const QRectF box = document.documentLayout()->blockBoundingRect(block);
            const QTextLayout *layout = block.layout();
            for (int at = 0; at < layout->lineCount(); ++at) {
                const QTextLine line = layout->lineAt(at);
                // A row that ends its block has no separator after it.
                QString text = block.text().mid(line.textStart(), line.textLength());
                if (text.endsWith(QChar::LineSeparator))
                    text.chop(1);
                texts.append(text);
                tops.append(top + box.top() + line.y());
            }
            const QVariant first =
                block.blockFormat().property(MarkdownDocument::markerNumberProperty);
            if (first.isValid())
                numbers.append(first.toInt());
        }
    }
};

Lines inOneDocument(const MarkdownSegmentList &pieces)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setTextWidth(pageWidth);
    MarkdownDocument builder(document, new DocumentObjects(document, nullptr, Appearance::Light),
                             Appearance::Light);
    for (const MarkdownSegment &piece : pieces)
        builder.append(piece);
    Lines lines;
    lines.add(document, 0);
    return lines;
}

struct SetPages
{
    std::vector<ArticleSetter::Page> pages;
    int started = 0;
    int done = 0;
};

// An article set in pages stands line for line where one document sets it: the pages join
// without a seam, a long list counts on across them, short quotes stand as apart, a long code
// block goes on across pages, and the space after a code block or a rule stays as it is.
TEST(ArticleSetter, PagesStandLineForLineAsOneDocument)
{
    const struct
    {
        const char *name;
        QString markdown;
    } cases[] = {
        {"a long list", QStringLiteral("- x\n").repeated(12000)},
        {"a long numbered list", QStringLiteral("1. x\n").repeated(12000)},
        {"short quotes", QStringLiteral("> q\n\n").repeated(9000)},
        {"styled quotes among plain",
         QStringLiteral("> q\n\n> *em* q\n\n> [a](https://e.com)\n\n").repeated(1500)},
        {"tiny code blocks", QStringLiteral("```\nx\n```\n\n").repeated(8000)},
        {"a long code block of short lines", QStringLiteral("```\n") +
                                                 QStringLiteral("i++\n").repeated(40000) +
                                                 QStringLiteral("```\n")},
        {"rules", QStringLiteral("---\n").repeated(12000)},
        {"code and rules between text",
         QStringLiteral("---\n\nText\n\n---\n## Heading\n```\nx\n```\nText\n").repeated(2000)},
        {"pieces of every kind",
         QStringLiteral("## Heading\n\nA paragraph with *emphasis* and a [link](https://e.com).\n\n"
                        "- one\n- two\n\n> a quote longer than one row\n\n> q\n\n```\ncode\n"
                        "more code\n```\n\n---\n\n![p](https://e.com/p.png)\n\n1. first\n\n")
             .repeated(300)},
    };
    for (const auto &[name, markdown] : cases) {
        const auto pieces =
            std::make_shared<const MarkdownSegmentList>(MarkdownSegments::parse(markdown));
        SetPages set;
        ArticleSetter setter(Appearance::Light, pageWidth, [&set](ArticleSetter::Page page) {
            EXPECT_EQ(page->thread(), QThread::currentThread());
            set.pages.push_back(std::move(page));
        });
        QObject::connect(&setter, &ArticleSetter::started, [&set] { ++set.started; });
        QObject::connect(&setter, &ArticleSetter::done, [&set] { ++set.done; });
        setter.start(pieces);
        ASSERT_TRUE(eventually([&set] { return set.done > 0; }, 60000)) << name;

        EXPECT_EQ(set.started, 1) << name;
        EXPECT_EQ(set.done, 1) << name;
        EXPECT_GT(set.pages.size(), 2u) << name << ": the article should take several pages";
        // Drawn one under another by the body, the pages stand as the one document does.
        ArticleBody body;
        for (ArticleSetter::Page &page : set.pages)
            body.append(std::move(page));
        Lines paged;
        for (qsizetype index = 0; index < body.pageCount(); ++index)
            paged.add(body.page(index), body.pageTop(index));
        const Lines expected = inOneDocument(*pieces);
        ASSERT_EQ(paged.texts.size(), expected.texts.size()) << name;
        EXPECT_TRUE(paged.numbers == expected.numbers) << name;
        for (qsizetype line = 0; line < expected.tops.size(); ++line) {
            ASSERT_EQ(paged.texts[line], expected.texts[line]) << name << ", line " << line;
            ASSERT_NEAR(paged.tops[line], expected.tops[line], 0.5)
                << name << ", line " << line << " \"" << expected.texts[line].toStdString() << "\"";
        }
    }
}

TEST(ArticleSetter, AnEmptyArticleIsDoneWithoutAPage)
{
    int done = 0;
    ArticleSetter setter(Appearance::Light, pageWidth, [](ArticleSetter::Page) {});
    QObject::connect(&setter, &ArticleSetter::done, [&done] { ++done; });
    setter.start(std::make_shared<const MarkdownSegmentList>());
    ASSERT_TRUE(eventually([&done] { return done > 0; }));
    EXPECT_TRUE(setter.isDone());
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 1);
}

// A setter dropped while its pages are being set hands none of them over.
TEST(ArticleSetter, ADroppedSetterHandsNoPageOver)
{
    const auto pieces = std::make_shared<const MarkdownSegmentList>(
        MarkdownSegments::parse(QStringLiteral("- x\n").repeated(16000)));
    int delivered = 0;
    {
        ArticleSetter setter(Appearance::Light, pageWidth,
                             [&delivered](ArticleSetter::Page) { ++delivered; });
        setter.start(pieces);
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

// However its pieces run, an article's first page comes soon; a setter dropped then stops the
// pages being set and starts no other, so the shared pool is soon free.
TEST(ArticleSetter, ADroppedSetterSoonFreesThePool)
{
    const auto pieces = std::make_shared<const MarkdownSegmentList>(
        MarkdownSegments::parse(QStringLiteral("```\nx\n```\n\n").repeated(48000)));
    QThreadPool *pool = QThreadPool::globalInstance();
    {
        int started = 0;
        ArticleSetter setter(Appearance::Light, pageWidth, [](ArticleSetter::Page) {});
        QObject::connect(&setter, &ArticleSetter::started, [&started] { ++started; });
        setter.start(pieces);
        ASSERT_TRUE(eventually([&started] { return started > 0; }));
        ASSERT_FALSE(setter.isDone());
    }
    EXPECT_TRUE(eventually([pool] { return pool->activeThreadCount() == 0; }));
}

} // namespace
