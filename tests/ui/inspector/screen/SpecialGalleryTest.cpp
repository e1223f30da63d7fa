#include "InspectorGallery.h"
#include "InspectorHosts.h"
#include "common/Eventually.h"
#include "fakes/FakeOwnerCheck.h"

#include <QImage>
#include <QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

Clip digest()
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://example.org/notes/sourdough"));
    clip.title = QStringLiteral("Sourdough at home, without the fuss");
    clip.site = QStringLiteral("example.org");
    clip.collection = Collection::Read;
    clip.readingMinutes = 9;
    clip.summary = QStringLiteral("A starter, a loaf a week and the few habits that make it work.");
    clip.keyPoints = QStringList{QStringLiteral("Feed the starter at the same hour each day."),
                                 QStringLiteral("A long cold rise gives the flavour."),
                                 QStringLiteral("Bake hotter and longer than feels right.")};
    return clip;
}

Clip secret()
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("ghp_5Yt2Lq8Wm3Nx7Rb1Kd4Hs9Vc6Fz0Jp"));
    clip.sensitive = SensitiveReason::ApiKey;
    return clip;
}

QString picture(const QString &folder, const QString &name)
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(0x2F, 0x6E, 0x5B));
    QPainter painter(&image);
    painter.setBrush(QColor(0xF2, 0xC1, 0x4E));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(460, 140), 70, 70);
    painter.end();
    const QString path = folder + u'/' + name;
    image.save(path);
    return QUrl::fromLocalFile(path).toString();
}

TEST(SpecialGalleryTest, DigestSecretsPicturesAndRepository)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        InspectorGallery gallery;
        InspectorHosts hosts;
        auto granting = std::make_shared<FakeOwnerCheck>();
        granting->script = {OwnerCheck::Answer::Granted};

        Clip image =
            clipOf(ClipKind::Image, QStringLiteral("Screenshot\n\nTotal 12.40\nPaid by card"));
        image.imageURL = picture(gallery.desk.imagesFolder, QStringLiteral("shot.png"));
        Clip link = clipOf(ClipKind::Url, QStringLiteral("https://example.org/trip"));
        link.title = QStringLiteral("Three days on the coast path");
        link.imageURL = picture(gallery.desk.imagesFolder, QStringLiteral("trip.png"));
        link.collection = Collection::Read;
        Clip repository = clipOf(ClipKind::Url, QStringLiteral("https://github.com/ada/tools"));
        repository.skillRepo = SkillRepoRef{QStringLiteral("ada"), QStringLiteral("tools")};
        repository.collection = Collection::Skills;
        // Decodes the pictures first, as a host shows them once they are in.
        for (const Clip &withPicture : {image, link})
            gallery.desk.images.thumbnails().load(QUrl(*withPicture.imageURL));
        ASSERT_TRUE(eventually(
            [&] {
                return gallery.desk.images.thumbnails().load(QUrl(*image.imageURL)) &&
                       gallery.desk.images.thumbnails().load(QUrl(*link.imageURL));
            },
            10'000));

        gallery.shoot(QStringLiteral("special"), appearance,
                      {{QStringLiteral("digest"), digest(), hosts.library()},
                       {QStringLiteral("secret, masked"), secret(), hosts.library()},
                       {QStringLiteral("secret, revealed"), secret(), hosts.library(),
                        [granting](ClipInspector &inspector) {
                            inspector.setOwnerCheck(granting);
                            inspector.reveal();
                        }},
                       {QStringLiteral("image"), image, hosts.library()},
                       {QStringLiteral("link picture"), link, hosts.library()},
                       {QStringLiteral("skills repository"), repository, hosts.library()}},
                      3);
    }
}

} // namespace
