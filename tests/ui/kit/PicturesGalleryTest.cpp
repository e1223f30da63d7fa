/*
 * Builds one window holding every picture piece of the kit for a given appearance: a row of
 * thumbs, one for each kind of clip, eight smaller thumbs at two sides, a checkerboard, file
 * glyphs and a source icon. The fixture first writes a drawn landscape into the images directory
 * and an application icon under the root, registers the icon under two identifiers, and serves the
 * landscape as PNG at /og.png. shoot shows the window and waits until the local shot is decoded
 * and every web thumb holds its picture. It then saves the window through KitGallery, and the test
 * checks sample pixels and tile kinds for light and dark.
 */
#include "KitGallery.h"
#include "PictureFixtures.h"
#include "PictureResponder.h"
#include "common/Eventually.h"
#include "ui/clipkit/ClipThumb.h"
#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/SourceIcon.h"
#include "ui/kit/Checkerboard.h"
#include "ui/kit/FileGlyph.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Side of the top-row thumbs and width of the checkerboard; the pixel checks take half of it as a
// tile's horizontal middle, 28.
constexpr int thumbSide = 56;

// A 320 by 200 sky gradient with two hills. The ellipses are centred below the bottom edge, so
// only their tops show: the first from y 140, the second from y 160.
QImage landscape()
{
    QImage picture(320, 200, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(0x5B8DEF));
    sky.setColorAt(1, QColor(0xF6C28B));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(0x3E6B48));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(90, 230), 170, 90);
    painter.setBrush(QColor(0x2D4F36));
    painter.drawEllipse(QPointF(260, 240), 150, 80);
    return picture;
}

// An application icon as desktops ship them: a rounded tile with transparent corners.
QImage applicationIcon()
{
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x3A3F4B));
    tile.setColorAt(1, QColor(0x15171C));
    painter.setBrush(tile);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 13, 13);
    painter.setPen(QPen(QColor(0xE8EAF0), 5, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree: an arc of 270 degrees that starts at 45 and leaves
    // a gap.
    painter.drawArc(QRectF(18, 18, 28, 28), 45 * 16, 270 * 16);
    return icon;
}

Clip pictureClip(ClipKind kind, const QString &text)
{
    Clip clip;
    clip.kind = kind;
    clip.text = text;
    return clip;
}

// Every picture piece of the kit, in one window of the given appearance.
class PicturesGallery : public testing::Test
{
protected:
    PicturesGallery()
    {
        // The images directory has to exist before the shot can be saved into it.
        QDir().mkpath(imagesDir());
        landscape().save(QDir(imagesDir()).filePath(QStringLiteral("shot.png")));
        const QString icon = QDir(root.path()).filePath(QStringLiteral("editor.png"));
        applicationIcon().save(icon);
        // Both identifiers point at the same icon file; build asks for editor through the source
        // icon.
        index.icons.insert(QStringLiteral("cursor"), icon);
        index.icons.insert(QStringLiteral("editor"), icon);
        // Served before any thumb asks, so the web clip's first request already gets the
        // landscape.
        responder.serve(QStringLiteral("/og.png"), PictureResponder::picture(pngOf(landscape())));
    }

    QString imagesDir() const { return root.path() + QStringLiteral("/images"); }
    QString shotUrl() const
    {
        return QUrl::fromLocalFile(QDir(imagesDir()).filePath(QStringLiteral("shot.png")))
            .toString();
    }

    // Pairs a caption with each clip. The order sets each clip's column in build and its index in
    // thumbs, from 0 for Lock to 10 for Site, and the pixel checks rely on those indices.
    QList<std::pair<QString, Clip>> thumbClips() const
    {
        Clip secret = pictureClip(ClipKind::Text, QStringLiteral("hunter2"));
        // Marked sensitive, so the thumb draws the Lock tile rather than the text.
        secret.sensitive = SensitiveReason::PasswordLike;
        Clip shot = pictureClip(ClipKind::Image, QString());
        shot.imageURL = shotUrl();
        Clip skills = pictureClip(ClipKind::Url, QStringLiteral("https://github.com/o/r"));
        skills.skillRepo = SkillRepoRef{QStringLiteral("o"), QStringLiteral("r")};
        Clip web = pictureClip(ClipKind::Url, QStringLiteral("https://example.com"));
        web.imageURL = responder.url(QStringLiteral("/og.png")).toString();
        Clip agent = pictureClip(ClipKind::Text, QStringLiteral("plan"));
        agent.origin = ClipOrigin::Agent;
        agent.agentClient = QStringLiteral("Cursor");
        Clip idea = pictureClip(ClipKind::Text, QStringLiteral("an idea"));
        idea.collection = Collection::Ideas;
        Clip abc = pictureClip(ClipKind::Url, QStringLiteral("https://abc"));
        abc.site = QStringLiteral("abc");
        return {{QStringLiteral("Lock"), secret},
                {QStringLiteral("Picture"), shot},
                {QStringLiteral("Translucent"),
                 pictureClip(ClipKind::Color, QStringLiteral("#FF3B3080"))},
                {QStringLiteral("Swatch"),
                 pictureClip(ClipKind::Color, QStringLiteral("rgb(52 199 89)"))},
                {QStringLiteral("Skills"), skills},
                {QStringLiteral("Web"), web},
                {QStringLiteral("Agent"), agent},
                {QStringLiteral("Symbol"), idea},
                {QStringLiteral("Code"), pictureClip(ClipKind::Code, QStringLiteral("int x;"))},
                {QStringLiteral("Unknown"), pictureClip(ClipKind::Url, QStringLiteral("no host"))},
                {QStringLiteral("Site"), abc}};
    }

    // Captions are parented when they are added to the grid, which owns them from then on.
    QLabel *caption(const QString &text)
    {
        auto *label = new QLabel(text);
        label->setFont(Theme::font(Theme::TextStyle::Caption));
        label->setAlignment(Qt::AlignHCenter);
        return label;
    }

    // The gallery window; thumbs keeps the thumbnails in the order of thumbClips().
    std::unique_ptr<QWidget> build(Appearance appearance)
    {
        auto window = std::make_unique<QWidget>();
        window->setPalette(ThemeAppearance::palette(appearance));
        window->setAutoFillBackground(true);
        auto *grid = new QGridLayout(window.get());
        grid->setContentsMargins(20, 20, 20, 20);
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(6);
        // Cleared so that a second build does not keep pointers into an earlier window.
        thumbs.clear();
        int column = 0;
        // Row 0 holds the thumbs and row 1 their captions, one column per clip.
        for (const auto &[name, clip] : thumbClips()) {
            auto *thumb = new ClipThumb(images, thumbSide);
            thumb->setClip(clip);
            thumbs.append(thumb);
            grid->addWidget(thumb, 0, column, Qt::AlignHCenter);
            grid->addWidget(caption(name), 1, column++);
        }
        int at = 0;
        // Row 2 holds eight smaller thumbs. Side 40 takes the clips at indices 0, 2, 4 and 6, and
        // side 30 takes those at 1, 3, 5 and 7: for side 30 and row 2, index 2 * 2 + 1 is 5.
        for (const qreal side : {40.0, 30.0}) {
            for (int row = 0; row < 4; ++row) {
                auto *thumb = new ClipThumb(images, side);
                // thumbClips builds a new list on each call; only the clip at that index is used.
                thumb->setClip(thumbClips().at(row * 2 + (side < 40 ? 1 : 0)).second);
                grid->addWidget(thumb, 2, at++, Qt::AlignCenter);
            }
        }
        checkerboard = new Checkerboard;
        checkerboard->setFixedSize(thumbSide, 35);
        // The checkerboard sits under column 0, the file glyphs span columns 7 and 8, and the
        // source icon spans columns 9 and 10, each with a caption below.
        grid->addWidget(checkerboard, 3, 0, Qt::AlignCenter);
        grid->addWidget(caption(QStringLiteral("Checks")), 4, 0);
        auto *glyphs = new QHBoxLayout;
        glyphs->addWidget(new FileGlyph(QStringLiteral("/tmp/report.pdf")));
        glyphs->addWidget(new FileGlyph(QStringLiteral("/tmp/notes.txt")));
        grid->addLayout(glyphs, 3, 7, 1, 2, Qt::AlignCenter);
        grid->addWidget(caption(QStringLiteral("File glyphs")), 4, 7, 1, 2);
        auto *source = new QHBoxLayout;
        source->setSpacing(6);
        auto *icon = new SourceIcon(images.appIcons(), 16);
        icon->setBundle(QStringLiteral("editor"));
        source->addWidget(icon);
        source->addWidget(new QLabel(QStringLiteral("Editor")));
        grid->addLayout(source, 3, 9, 1, 2, Qt::AlignCenter);
        grid->addWidget(caption(QStringLiteral("Source icon")), 4, 9, 1, 2);
        return window;
    }

    // Shows the window until its pictures are in, and keeps its picture.
    QImage shoot(QWidget &window, Appearance appearance)
    {
        window.show();
        // A first grab paints every piece before the wait, so loads that begin on paint have
        // started.
        window.grab();
        // A timeout fails only this expectation; the window is shot anyway.
        EXPECT_TRUE(eventually([&] { return picturesIn(window); }, 5000));
        return KitGallery::shoot(QStringLiteral("pictures"), appearance, window);
    }

    // The library file is decoded and every thumbnail of a web picture holds it.
    bool picturesIn(const QWidget &window)
    {
        const QList<ClipThumb *> all = window.findChildren<ClipThumb *>();
        // A thumb passes the check unless it shows a remote tile without a picture, so only web
        // thumbs have to wait for the responder.
        return images.thumbnails().load(QUrl(shotUrl())) &&
               std::all_of(all.cbegin(), all.cend(), [](const ClipThumb *thumb) {
                   return thumb->content().tile != ThumbContent::Tile::Remote ||
                          !thumb->remotePicture().isNull();
               });
    }

    QColor pixelOf(QWidget *piece, QPoint at, const QImage &shot, QWidget &window) const
    {
        // mapTo turns a point in the piece into window coordinates, which are read directly as a
        // pixel of the shot.
        return shot.pixelColor(piece->mapTo(&window, at));
    }

    QTemporaryDir root;
    FakeIconIndex index;
    PictureResponder responder;
    // Declared after root, index and responder, which exist by the time this is built.
    KitImages images{imagesDir(), root.path() + QStringLiteral("/cache"), index};
    QList<ClipThumb *> thumbs;
    // Set by build and owned by the window's layout; null before the first build.
    Checkerboard *checkerboard = nullptr;
};

class PicturesGalleries : public PicturesGallery, public testing::WithParamInterface<Appearance>
{};

TEST_P(PicturesGalleries, drawEveryPiece)
{
    const Appearance appearance = GetParam();
    const std::unique_ptr<QWidget> window = build(appearance);
    const QImage shot = shoot(*window, appearance);

    const QColor background = Theme::drawer.resolve(appearance);
    // Checkerboard samples: (2, 2) and (7, 7) differ from the drawer background while (7, 2)
    // matches it, so the pattern alternates between them.
    EXPECT_NE(pixelOf(checkerboard, {2, 2}, shot, *window), background);
    EXPECT_EQ(pixelOf(checkerboard, {7, 2}, shot, *window), background);
    EXPECT_NE(pixelOf(checkerboard, {7, 7}, shot, *window), background);

    // Top middle of the tile: inside the corners, clear of the letter.
    const QPoint top(thumbSide / 2, 3);
    // Index 9 is the Unknown clip and 10 the Site clip; their tiles fill with the platform colours
    // resolved for this appearance.
    EXPECT_EQ(pixelOf(thumbs.at(9), top, shot, *window),
              Theme::Platform::brown.resolve(appearance));
    EXPECT_EQ(pixelOf(thumbs.at(10), top, shot, *window),
              Theme::Platform::purple.resolve(appearance));
    EXPECT_EQ(pixelOf(thumbs.at(0), top, shot, *window), QColor(26, 26, 26)); // white level 0.1
    // The rounded corner shows the background.
    EXPECT_EQ(pixelOf(thumbs.at(4), {0, 0}, shot, *window), background);
    // Index 1 is the local shot, drawn as a picture; index 5 is the web clip, which must hold the
    // responder's landscape.
    EXPECT_EQ(thumbs.at(1)->content().tile, ThumbContent::Tile::Picture);
    EXPECT_FALSE(thumbs.at(5)->remotePicture().isNull());
}

// Runs the gallery once for light and once for dark, each named through KitGallery::testName.
INSTANTIATE_TEST_SUITE_P(Kit, PicturesGalleries,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         KitGallery::testName);

} // namespace
