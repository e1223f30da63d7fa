/*
 * Checks how the pictures in a markdown article are fetched and shown. Each test serves PNG
 * pictures from a local responder, builds a document with a MarkdownDocument and its
 * DocumentObjects, and waits until the pictures are shown. It then counts the requests the
 * responder got. Web pictures go through a RemoteImageCache in a new, empty temporary folder with
 * its own pool of decoders. The pages of one article instead start with no cache and are handed
 * one PictureLoads later through askThrough. Heights are checked against the placeholder each
 * picture stands in until it arrives, and counts against the loadsAtOnce and picturesAtMost limits
 * of PictureLoads.
 */
#include "PictureResponder.h"
#include "library/LibraryTestSupport.h"
#include "present/MarkdownSegments.h"
#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"
#include "ui/cards/PictureLoads.h"
#include "ui/clipkit/RemoteImageCache.h"

#include <QBuffer>
#include <QTextDocument>
#include <QThreadPool>

#include <numeric>

namespace {

// Encodes a solid picture of the given size as PNG bytes in memory, for the responder to serve.
// Only its size matters to the tests, which work out heights from its width-to-height ratio.
QByteArray png(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST(DocumentPictures, AsksTheWebCacheForWebPicturesOnly)
{
    PictureResponder responder;
    responder.serve(QStringLiteral("/bird.png"), PictureResponder::picture(png(400, 200)));
    QTemporaryDir folder;
    QThreadPool decoders;
    RemoteImageCache cache(folder.path(), decoders);
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setTextWidth(200);
    auto *objects = new DocumentObjects(document, &cache, Appearance::Light);
    MarkdownDocument builder(document, objects, Appearance::Light);
    // Only the first of the three pictures has a web address the responder serves, and the test
    // expects it to be the only one asked for and shown.
    const QString markdown = QStringLiteral("![bird](%1)\n\n![local](file:///etc/hosts)\n\n"
                                            "![odd](javascript:alert(1))")
                                 .arg(responder.url(QStringLiteral("/bird.png")).toString());
    for (const MarkdownSegment &piece : MarkdownSegments::of(MarkdownBlocks::parse(markdown)))
        builder.append(piece);
    // Measured while every picture still stands as a placeholder, so the change the arrived
    // picture brings can be read from it.
    const qreal placeholders = document.size().height();

    ASSERT_TRUE(eventually([&] { return objects->picturesShown() == 1; }));
    EXPECT_EQ(responder.requests(QStringLiteral("/bird.png")), 1);
    // The picture, 200 wide at 2:1, is lower than its 160 pt placeholder.
    EXPECT_NEAR(document.size().height(), placeholders - DocumentObjects::placeholderHeight + 100,
                1);
    // The local file's address is expected to be left out of the document's HTML altogether.
    EXPECT_FALSE(document.toHtml().contains(u"file:///etc/hosts"));
}

// A picture fills the column's width whether it is wider or narrower, keeping its shape.
TEST(DocumentPictures, APictureIsAsWideAsTheColumn)
{
    // Each height is what the picture should take in the 200-wide column. 400 by 200 is halved to
    // 100, 200 by 50 stays at 50, and 50 by 100 grows four times to 400.
    const struct
    {
        QSize picture;
        qreal height;
    } cases[] = {{{400, 200}, 100}, {{200, 50}, 50}, {{50, 100}, 400}};
    for (const auto &sample : cases) {
        // Each case has a different width, so the width names the case that failed.
        SCOPED_TRACE(sample.picture.width());
        PictureResponder responder;
        responder.serve(
            QStringLiteral("/p.png"),
            PictureResponder::picture(png(sample.picture.width(), sample.picture.height())));
        QTemporaryDir folder;
        QThreadPool decoders;
        RemoteImageCache cache(folder.path(), decoders);
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setTextWidth(200);
        auto *objects = new DocumentObjects(document, &cache, Appearance::Light);
        MarkdownDocument builder(document, objects, Appearance::Light);
        const QString markdown =
            QStringLiteral("![p](%1)").arg(responder.url(QStringLiteral("/p.png")).toString());
        for (const MarkdownSegment &piece : MarkdownSegments::of(MarkdownBlocks::parse(markdown)))
            builder.append(piece);
        const qreal placeholder = document.size().height();
        ASSERT_TRUE(eventually([&] { return objects->picturesShown() == 1; }));
        // The arrived picture takes its placeholder's place, so the document grows or shrinks by
        // the difference between the two heights.
        EXPECT_NEAR(document.size().height(),
                    placeholder - DocumentObjects::placeholderHeight + sample.height, 1);
    }
}

TEST(DocumentPictures, AsksForAFewPicturesAtATimeAndABoundedNumberInAll)
{
    PictureResponder responder;
    const auto path = [](int index) { return QStringLiteral("/p%1.png").arg(index); };
    QString markdown;
    // This serves picturesAtMost + 20 different pictures, so the last 20 lie past the bound and
    // should never be asked for.
    for (int i = 0; i < PictureLoads::picturesAtMost + 20; ++i) {
        responder.serve(path(i), PictureResponder::picture(png(4, 4)));
        markdown += QStringLiteral("![p](%1)\n\n").arg(responder.url(path(i)).toString());
    }
    // Repeats of a picture asked already use none of the share.
    markdown.prepend(
        QStringLiteral("![again](%1)\n\n").arg(responder.url(path(0)).toString()).repeated(50));
    QTemporaryDir folder;
    QThreadPool decoders;
    RemoteImageCache cache(folder.path(), decoders);
    QTextDocument document;
    auto *objects = new DocumentObjects(document, &cache, Appearance::Light);
    MarkdownDocument builder(document, objects, Appearance::Light);
    for (const MarkdownSegment &piece : MarkdownSegments::of(MarkdownBlocks::parse(markdown)))
        builder.append(piece);

    // Straight after building, before any answer has come, only loadsAtOnce pictures are asked
    // for; the rest wait their turn.
    EXPECT_EQ(objects->picturesAsked(), PictureLoads::loadsAtOnce);
    ASSERT_TRUE(
        eventually([&] { return objects->picturesShown() == PictureLoads::picturesAtMost; }));
    EXPECT_EQ(objects->picturesAsked(), PictureLoads::picturesAtMost);
    // Picture 0 is asked for once despite its 51 appearances. The last picture within the bound is
    // asked for, and the first one past it never is.
    EXPECT_EQ(responder.requests(path(0)), 1);
    EXPECT_EQ(responder.requests(path(PictureLoads::picturesAtMost - 1)), 1);
    EXPECT_EQ(responder.requests(path(PictureLoads::picturesAtMost)), 0);
}

// The pages of one article share its pictures: one share of asks for them all, and a picture
// that one page asked for reaches another page that holds it too.
TEST(DocumentPictures, ThePagesOfAnArticleShareItsPictures)
{
    PictureResponder responder;
    const auto path = [](int index) { return QStringLiteral("/p%1.png").arg(index); };
    const auto markdownOf = [&](QList<int> pictures) {
        QString markdown;
        for (const int index : pictures) {
            responder.serve(path(index), PictureResponder::picture(png(4, 4)));
            markdown += QStringLiteral("![p](%1)\n\n").arg(responder.url(path(index)).toString());
        }
        return markdown;
    };
    // The first page holds pictures 0 to 59. The second holds picture 0 again, then 60 to 119.
    QList<int> onFirst(60);
    std::iota(onFirst.begin(), onFirst.end(), 0);
    QList<int> onSecond(60);
    std::iota(onSecond.begin(), onSecond.end(), 60);
    onSecond.prepend(0);
    QTextDocument first;
    QTextDocument second;
    const auto setPage = [](QTextDocument &page, const QString &markdown) {
        // Built with no cache, a page asks for nothing until askThrough hands it the loads.
        auto *objects = new DocumentObjects(page, nullptr, Appearance::Light);
        MarkdownDocument builder(page, objects, Appearance::Light);
        for (const MarkdownSegment &piece : MarkdownSegments::parse(markdown))
            builder.append(piece);
        return objects;
    };
    DocumentObjects *firstObjects = setPage(first, markdownOf(onFirst));
    DocumentObjects *secondObjects = setPage(second, markdownOf(onSecond));
    EXPECT_EQ(firstObjects->picturesAsked(), 0) << "no page asks before it is given the loads";

    QTemporaryDir folder;
    QThreadPool decoders;
    RemoteImageCache cache(folder.path(), decoders);
    // One PictureLoads serves both pages, so they draw on one share of asks and see each other's
    // pictures.
    PictureLoads loads(cache);
    firstObjects->askThrough(loads);
    ASSERT_TRUE(eventually([&] { return firstObjects->picturesShown() == 60; }));
    secondObjects->askThrough(loads);
    // Picture 0 already came for the first page, so the second page shows it at once, with no new
    // request.
    EXPECT_EQ(secondObjects->picturesShown(), 1) << "the picture the first page brought";
    // The first page used 60 of the share, so the second page gets picturesAtMost - 60 new
    // pictures besides picture 0. These counts assume a bound between 60 and 120.
    ASSERT_TRUE(eventually(
        [&] { return secondObjects->picturesShown() == 1 + PictureLoads::picturesAtMost - 60; }));
    EXPECT_EQ(loads.asked(), PictureLoads::picturesAtMost);
    EXPECT_EQ(responder.requests(path(0)), 1);
    EXPECT_EQ(responder.requests(path(PictureLoads::picturesAtMost)), 0);
}

} // namespace
