/*
 * Tests ClipThumb against KitImages, using a temporary images and cache directory, a fake icon
 * index and a loopback responder. Each test gives the thumb a clip whose picture address points at
 * the responder or at a file under the temporary root. It then checks what the thumb shows before
 * and after the picture arrives, that a hidden thumb requests nothing, and how the thumb appears
 * to accessibility inside its row.
 */
#include "PictureFixtures.h"
#include "PictureResponder.h"
#include "common/Eventually.h"
#include "ui/clipkit/ClipThumb.h"
#include "ui/clipkit/KitImages.h"
#include "ui/kit/Theme.h"

#include <QAccessible>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PictureWidgetsTest : public testing::Test
{
protected:
    QString imagePath(const QString &name) const
    {
        // Inside the images directory that KitImages is given, so a file written here is one it
        // looks up.
        return QDir(root.path()).filePath(QStringLiteral("images/") + name);
    }

    Clip linkWithPicture(const QString &path) const
    {
        Clip clip;
        clip.kind = ClipKind::Url;
        clip.text = QStringLiteral("https://example.com");
        // The picture address names the responder's path, so the test can count and answer the
        // requests for it.
        clip.imageURL = responder.url(path).toString();
        return clip;
    }

    // Declared before responder and images: members are built in this order, and images is built
    // from root's path and index.
    QTemporaryDir root;
    FakeIconIndex index;
    PictureResponder responder;
    KitImages images{root.path() + QStringLiteral("/images"),
                     root.path() + QStringLiteral("/cache"), index};
};

TEST_F(PictureWidgetsTest, linkThumbShowsMonogramUntilItsPictureArrives)
{
    responder.serve(QStringLiteral("/og.png"),
                    PictureResponder::picture(pngOf(solidPicture(QSize(80, 80), Qt::darkBlue))));
    ClipThumb thumb(images, 40);
    thumb.setClip(linkWithPicture(QStringLiteral("/og.png")));
    // The tile is the remote kind before any fetch, while the picture itself is still null.
    EXPECT_EQ(thumb.content().tile, ThumbContent::Tile::Remote);
    EXPECT_TRUE(thumb.remotePicture().isNull());
    thumb.show();
    // Only showing the thumb lets it fetch; the test waits for the picture to be set.
    ASSERT_TRUE(eventually([&] { return !thumb.remotePicture().isNull(); }, 5000));
    // Pixel (20, 20) lies in the middle of the 40-side thumb and shows the dark blue of the 80 by
    // 80 picture.
    EXPECT_EQ(thumb.grab().toImage().pixelColor(20, 20), QColor(Qt::darkBlue));
}

TEST_F(PictureWidgetsTest, hiddenThumbLoadsNothing)
{
    ClipThumb thumb(images, 40);
    thumb.setClip(linkWithPicture(QStringLiteral("/og.png")));
    // A thumb shown after it asks; its request comes in after any the hidden one made.
    ClipThumb shown(images, 40);
    shown.setClip(linkWithPicture(QStringLiteral("/shown.png")));
    shown.show();
    ASSERT_TRUE(eventually([&] { return responder.requests(QStringLiteral("/shown.png")) == 1; }));
    // Still zero after the shown thumb's request arrived, so the hidden thumb made none.
    EXPECT_EQ(responder.requests(QStringLiteral("/og.png")), 0);
}

TEST_F(PictureWidgetsTest, thumbIsPassedOverByScreenReadersInsideItsRow)
{
    QWidget row;
    row.setAccessibleName(QStringLiteral("Why paper index cards, 3 min"));
    auto *thumb = new ClipThumb(images, 40, &row);
    thumb->setClip(linkWithPicture(QStringLiteral("/og.png")));
    row.show();
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(thumb);
    ASSERT_NE(picture, nullptr);
    // The thumb is invisible to accessibility, with no role, name or children, while its row stays
    // visible and carries the spoken name.
    EXPECT_TRUE(picture->state().invisible);
    EXPECT_EQ(picture->role(), QAccessible::NoRole);
    EXPECT_TRUE(picture->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(picture->childCount(), 0);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&row)->state().invisible);
}

TEST_F(PictureWidgetsTest, imageThumbShowsSymbolUntilItsFileAppearsAndDecodes)
{
    Clip clip;
    clip.kind = ClipKind::Image;
    clip.imageURL = QUrl::fromLocalFile(imagePath(QStringLiteral("shot.png"))).toString();
    ClipThumb thumb(images, 40);
    thumb.setClip(clip);
    // This grab paints the thumb before its file exists, so the first lookup finds nothing and the
    // tile stays a symbol.
    thumb.grab();
    EXPECT_EQ(thumb.content().tile, ThumbContent::Tile::Symbol);

    // The images directory is created only now, after the failed first lookup.
    QDir().mkpath(QFileInfo(imagePath(QStringLiteral("shot.png"))).absolutePath());
    solidPicture(QSize(64, 64), Qt::darkRed).save(imagePath(QStringLiteral("shot.png")));
    // The spy is set before the second grab, so the loaded signal from the decode that grab starts
    // is not missed.
    QSignalSpy loaded(&images.thumbnails(), &Thumbnail::loaded);
    thumb.grab();
    ASSERT_TRUE(eventually([&] { return !loaded.isEmpty(); }, 5000));
    // Grabbed again after loading, so the paint uses the decoded picture.
    const QImage drawn = thumb.grab().toImage();
    EXPECT_EQ(thumb.content().tile, ThumbContent::Tile::Picture);
    EXPECT_EQ(drawn.pixelColor(20, 20), QColor(Qt::darkRed));
}

} // namespace
