/*
 * Checks that the bundled symbol set covers every symbol name the interface can draw, and that its
 * pixmaps render as asked. Names are gathered from shelves, clip kinds, kind filters, search
 * tokens, clip verbs, grouping sections and thumbnail tiles, each of which is checked with
 * Symbols::exists. The fixture clips come with their flags both off and on, so that symbols
 * depending on them turn up. Further tests probe single pixels of rendered pixmaps for colour,
 * pixel ratio, filled versus outline shapes and unknown names, and check that the licence resource
 * ships alongside.
 */
#include "ui/kit/Symbols.h"

#include "library/SearchToken.h"
#include "present/ClipGrouping.h"
#include "present/ClipVerb.h"
#include "present/PresentFixtures.h"
#include "present/Vocabulary.h"
#include "ui/clipkit/ThumbContent.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

Clip symbolClip(ClipKind kind, const QString &text, bool pinned, bool read)
{
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = testNow().addSecs(-300);
    clip.kind = kind;
    clip.text = text;
    clip.pinned = pinned;
    if (read)
        clip.readAt = testNow();
    clip.readingValue = 4;
    return clip;
}

QList<Clip> fixtureClips()
{
    const QList<std::pair<ClipKind, QString>> contents = {
        {ClipKind::Url, QStringLiteral("https://example.com/a")},
        {ClipKind::Email, QStringLiteral("a@example.com")},
        {ClipKind::Phone, QStringLiteral("+49 30 123456")},
        {ClipKind::Text, QStringLiteral("words")},
    };
    QList<Clip> clips;
    for (const auto &[kind, text] : contents) {
        // Each content is added twice, once unpinned and unread and once pinned and read, giving
        // eight clips so flag-dependent verbs and sections are seen in both states.
        for (const bool flag : {false, true})
            clips.append(symbolClip(kind, text, flag, flag));
    }
    return clips;
}

// The symbols the presentation and library layers name.
QSet<QString> namedByTheLayersBelow()
{
    QSet<QString> names;
    for (const Collection shelf : allCollections()) {
        names.insert(symbol(shelf));
        names.insert(SearchToken::shelf(shelf).symbol());
    }
    for (const ClipKind kind : allClipKinds())
        names.insert(symbol(kind));
    for (const KindFilter group : allKindFilters()) {
        names.insert(symbol(group));
        names.insert(SearchToken::kind(group).symbol());
    }
    names.insert(
        SearchToken::from(QStringLiteral("org.gnome.Terminal"), QStringLiteral("T")).symbol());
    names.insert(SearchToken::tag(QStringLiteral("rust")).symbol());
    for (const Clip &clip : fixtureClips()) {
        // Walks the actions by integer value from Primary to Delete, so it relies on those
        // enumerators lying in one contiguous run; Compose is skipped within it.
        for (int action = int(ClipVerb::Action::Primary); action <= int(ClipVerb::Action::Delete);
             ++action) {
            if (ClipVerb::Action(action) != ClipVerb::Action::Compose)
                names.insert(ClipVerb::symbol(ClipVerb(ClipVerb::Action(action)), clip));
        }
        for (const ClipVerb &verb : ClipVerb::secondary(clip, true))
            names.insert(ClipVerb::symbol(verb, clip));
    }
    const DisplayCalendar calendar{QLocale(QLocale::English, QLocale::UnitedStates),
                                   QTimeZone::utc()};
    // Grouping runs both without and with byValue, and only sections that carry a symbol add a
    // name.
    for (const bool byValue : {false, true}) {
        for (const ClipSection &section :
             ClipGrouping::sections(fixtureClips(), true, byValue, testNow(), calendar)) {
            if (section.symbol)
                names.insert(*section.symbol);
        }
    }
    return names;
}

// The symbols of the kit's thumbnail tiles.
QSet<QString> namedByTheTiles()
{
    QSet<QString> names;
    // clip is a copy, so overwriting kind and tier leaves the fixtures as they are; every kind is
    // tried in both tiers on each of the eight clips.
    for (Clip clip : fixtureClips()) {
        for (const ClipKind kind : allClipKinds()) {
            clip.kind = kind;
            for (const Tier tier : {Tier::Normal, Tier::Ephemeral}) {
                clip.tier = tier;
                names.insert(ThumbContent::symbolOf(clip));
            }
        }
    }
    return names;
}

TEST(Symbols, EveryNameTheInterfaceDrawsIsInTheResource)
{
    const QSet<QString> names = namedByTheLayersBelow() + namedByTheTiles();
    // Guards the enumeration itself: the layers below name about forty.
    EXPECT_GE(names.size(), 35);
    for (const QString &name : names)
        EXPECT_TRUE(Symbols::exists(name)) << name.toStdString();
}

TEST(Symbols, TheLicenceTravelsWithTheIcons)
{
    QFile licence(QStringLiteral(":/symbols/LICENSE"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    EXPECT_TRUE(licence.readAll().contains("MIT"));
}

TEST(Symbols, DrawsInTheAskedColourAndPixelRatio)
{
    const QColor red(0xD4553F);
    // At size 16 and ratio 2 the image is 32×32 device pixels; its centre pixel must be exactly
    // the asked colour and its corner fully transparent.
    const QImage image = Symbols::pixmap(QStringLiteral("star.fill"), 16, red, 2).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    EXPECT_EQ(image.pixelColor(16, 16), red);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(Symbols, FilledAndOutlineDiffer)
{
    const QImage outline = Symbols::pixmap(QStringLiteral("star"), 24, Qt::black, 1).toImage();
    const QImage filled = Symbols::pixmap(QStringLiteral("star.fill"), 24, Qt::black, 1).toImage();
    // Pixel (12,12) is the middle of the 24-pixel star: empty in the outline form, fully opaque in
    // the filled one.
    EXPECT_EQ(outline.pixelColor(12, 12).alpha(), 0);
    EXPECT_EQ(filled.pixelColor(12, 12).alpha(), 255);
}

// The set has no filled minus circle; ours is a disc with the bar cut out of it.
TEST(Symbols, TheFilledMinusIsADiscWithItsBarCutOut)
{
    const QImage minus =
        Symbols::pixmap(QStringLiteral("minus.circle.fill"), 24, Qt::black, 1).toImage();
    ASSERT_FALSE(minus.isNull());
    EXPECT_EQ(minus.pixelColor(12, 6).alpha(), 255) << "the disc above the bar";
    EXPECT_EQ(minus.pixelColor(12, 12).alpha(), 0) << "the bar";
    EXPECT_EQ(minus.pixelColor(5, 12).alpha(), 255) << "the disc beside the bar";
    EXPECT_EQ(minus.pixelColor(0, 0).alpha(), 0) << "outside the disc";
}

TEST(Symbols, AnUnknownNameDrawsNothing)
{
    EXPECT_FALSE(Symbols::exists(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(Symbols::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::black, 1).isNull());
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Painting an unknown name must leave the transparent image untouched as well, checked at its
    // centre.
    Symbols::paint(painter, image.rect(), QStringLiteral("no.such.symbol"), Qt::black);
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
}

} // namespace
