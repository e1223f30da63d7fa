/*
 * Shoots galleries of link, image, file and colour cards in light and dark, then reads pixels of
 * each shot to check what the cards draw. The fixture's links() and media() build the entries, and
 * shelved() wraps them so every card shows its shelf. They are then handed to the gallery's shoot,
 * whose callback receives the image and the cards. The tests index cards by their entry's place in
 * the list. A pixel counts as ink when its red, green and blue differ from the paper by more than
 * a threshold summed over the three channels. Each test runs once per appearance through the
 * parameterised suite.
 */
#include "CardGallery.h"
#include "ui/cards/FaceFrame.h"
#include "ui/kit/Theme.h"

#include <QEnterEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Builds a URL clip from the samples and lets the caller fill its fields; the change is always
// called, so it must not be an empty function, and callers with nothing to set pass an empty
// lambda.
Clip link(const QString &text, const std::function<void(Clip &)> &change)
{
    Clip clip = CardSamples::clip(ClipKind::Url, text);
    change(clip);
    return clip;
}

// Like link but for any kind, and the change is optional: an empty function leaves the sample clip
// as made.
Clip of(ClipKind kind, const QString &text, const std::function<void(Clip &)> &change = {})
{
    Clip clip = CardSamples::clip(kind, text);
    if (change)
        change(clip);
    return clip;
}

// Where the words of a card's first lines first ink its paper, from its top-left corner; the
// rounded corner and the shelf tab above the frame are left out.
QPoint firstInk(const QImage &shot, const ClipCard *card, const QColor &paper)
{
    // A pixel is ink when its channel differences from the paper sum past 90; for example, paper
    // (255, 255, 255) against a grey (220, 220, 220) gives 35 + 35 + 35 = 105, which counts.
    const auto inked = [&](int x, int y) {
        const QColor colour = CardGallery::at(shot, card, QPointF(x, y));
        return std::abs(colour.red() - paper.red()) + std::abs(colour.green() - paper.green()) +
                   std::abs(colour.blue() - paper.blue()) >
               90;
    };
    // Only the square from 6 to 59 on each axis is searched, which keeps the corner and the tab
    // near the origin out.
    const int from = 6;
    const int reach = 60;
    // Starts at (reach, reach), so a card with no ink in the square returns (60, 60).
    QPoint found(reach, reach);
    for (int y = from; y < reach; ++y)
        for (int x = from; x < reach; ++x)
            if (inked(x, y)) {
                // X and y are minimised apart, so the result is the leftmost inked column and the
                // topmost inked row, which need not be one inked pixel.
                found.setX(std::min(found.x(), x));
                found.setY(std::min(found.y(), y));
            }
    return found;
}

// Every card names its shelf, as in the library.
QList<CardGallery::Entry> shelved(QList<CardGallery::Entry> entries)
{
    // The list is taken by value, so the caller's entries keep their own setups.
    for (CardGallery::Entry &entry : entries) {
        // The entry's old setup is copied into the new lambda; the shelf is switched on first, so
        // the entry's own setup runs after it and may still change the card, and an entry without
        // a setup gets only the shelf.
        entry.setup = [setup = entry.setup](ClipCard &card) {
            card.setShowsShelf(true);
            if (setup)
                setup(card);
        };
    }
    return entries;
}

class LinkMediaGallery : public testing::TestWithParam<Appearance>
{
protected:
    // Fourteen link entries in the order the tests index them: 1 is the filed plain link, 5 the
    // picture from the library file, 7 the picture from outside the images folder, 8 the skills
    // repository, and 13 the reading card given the size 184 by 114.
    QList<CardGallery::Entry> links()
    {
        // One image file is made for all the pictured entries, and its path is captured by value
        // in each lambda that shows it.
        const QString wide = gallery.imageFile(u"wide.png"_s, QSize(240, 120), QColor(0x3B7DD8));
        return {
            {u"plain, not filed yet"_s,
             link(u"https://www.example.com/blog/2026/notes-on-caching"_s, [](Clip &) {})},
            {u"plain, filed"_s,
             link(u"https://example.com/p"_s,
                  [](Clip &c) {
                      c.title = u"Notes on caching in a small web service"_s;
                      c.summary =
                          u"Why a bounded cache beats a clever one, with numbers from a week "
                          u"of production traffic."_s;
                      c.site = u"Ada's blog"_s;
                      c.collection = Collection::Reference;
                      c.tags = {u"caching"_s};
                  })},
            {u"document"_s,
             link(u"https://www.files.example.com/reports/Annual%20Report%202025.PDF"_s,
                  [](Clip &c) { c.collection = Collection::Read; })},
            {u"reading, rated"_s, link(u"https://example.com/essay"_s,
                                       [](Clip &c) {
                                           c.title = u"The quiet power of index cards"_s;
                                           c.site = u"Long Reads"_s;
                                           c.collection = Collection::Read;
                                           c.readingMinutes = 12;
                                           c.readingValue = 4;
                                           c.readingReason =
                                               u"Practical, and short enough for a coffee break."_s;
                                       })},
            {u"reading, read"_s, link(u"https://example.com/essay2"_s,
                                      [](Clip &c) {
                                          c.title = u"A field guide to terminal colours"_s;
                                          c.site = u"example.com"_s;
                                          c.collection = Collection::Read;
                                          c.readingMinutes = 6;
                                          c.readAt = CardSamples::now();
                                      })},
            {u"picture, library file"_s, link(u"https://example.com/launch"_s,
                                              [wide](Clip &c) {
                                                  c.title = u"Launch week recap"_s;
                                                  c.site = u"Product News"_s;
                                                  c.collection = Collection::Tools;
                                                  c.imageURL = wide;
                                                  c.tags = {u"launch"_s};
                                              })},
            {u"picture, read shelf"_s, link(u"https://example.com/long"_s,
                                            [wide](Clip &c) {
                                                c.title = u"How maps are drawn"_s;
                                                c.collection = Collection::Read;
                                                c.imageURL = wide;
                                                c.readingValue = 5;
                                                c.readingMinutes = 18;
                                            })},
            {u"picture outside the images folder"_s,
             link(u"https://example.com/outside"_s,
                  [this](Clip &c) {
                      c.title = u"Shown as a plain card"_s;
                      // This lambda captures this because it needs the fixture's gallery to make
                      // its file; link runs the change at once, so the file exists before anything
                      // is shot.
                      c.imageURL =
                          gallery.outsideFile(u"outside.png"_s, QSize(200, 100), QColor(0xD8503B));
                  })},
            {u"skills repository"_s,
             link(u"https://github.com/acme/release-tools"_s,
                  [](Clip &c) {
                      c.skillRepo = SkillRepoRef{u"acme"_s, u"release-tools"_s};
                      c.collection = Collection::Skills;
                  })},
            {u"skills repository, picture"_s,
             link(u"https://github.com/ada/notebook-skills"_s,
                  [wide](Clip &c) {
                      c.skillRepo = SkillRepoRef{u"ada"_s, u"notebook-skills"_s};
                      c.summary = u"Skills for keeping a lab notebook"_s;
                      c.collection = Collection::Skills;
                      c.imageURL = wide;
                  })},
            {u"search word \"cach\""_s,
             link(u"https://example.com/p"_s,
                  [](Clip &c) {
                      // The entry's third field is a setup run on the card; this one gives the
                      // card the search word, after shelved has turned the shelf on.
                      c.title = u"Caching, and when not to"_s;
                      c.summary = u"A cache is a promise."_s;
                  }),
             [](ClipCard &card) { card.setSearchWord(u"cach"_s); }},
            {u"details button"_s,
             link(u"https://example.com/p"_s,
                  [](Clip &c) {
                      // The setup gives this card an open action that does nothing, so the card is
                      // drawn with an action set.
                      c.title = u"An article with a details button in its foot"_s;
                      c.site = u"example.com"_s;
                      c.collection = Collection::Reference;
                  }),
             [](ClipCard &card) { card.setOpenAction([] {}); }},
            {u"skills repository, details button"_s,
             link(u"https://github.com/acme/release-tools"_s,
                  [](Clip &c) {
                      c.skillRepo = SkillRepoRef{u"acme"_s, u"release-tools"_s};
                      c.collection = Collection::Skills;
                  }),
             [](ClipCard &card) { card.setOpenAction([] {}); }},
            {u"reading, short card"_s,
             link(u"https://en.wikipedia.org/wiki/Index_card"_s,
                  [](Clip &c) { c.collection = Collection::Read; }),
             {},
             QSize(184, 114)},
        };
    }

    // Thirteen media entries; the test reads card 0 (the wide picture), 2 (the full portrait
    // without a chip), 6 (the colour #ff8000) and 8 (the text the entry calls not a colour).
    QList<CardGallery::Entry> media()
    {
        // The test expects a pixel of a shown picture to equal the colour passed here, so each
        // file gets a colour of its own.
        const QString landscape =
            gallery.imageFile(u"landscape.png"_s, QSize(300, 200), QColor(0x4CA36B));
        const QString portrait =
            gallery.imageFile(u"portrait.png"_s, QSize(200, 300), QColor(0x8A5CC7));
        return {
            {u"image, wide"_s, of(ClipKind::Image, u"Image · 1200×800"_s,
                                  [landscape](Clip &c) {
                                      c.imageURL = landscape;
                                      c.title = u"Sales dashboard"_s;
                                      c.collection = Collection::Reference;
                                  })},
            {u"image, full with text"_s,
             of(ClipKind::Image, u"Image · 800×1200\n\nInvoice 42 — total due 1 240,00 €"_s,
                [portrait](Clip &c) {
                    c.imageURL = portrait;
                    c.collection = Collection::Shop;
                })},
            {u"image, full, no chip"_s,
             of(ClipKind::Image, u"Image"_s, [portrait](Clip &c) { c.imageURL = portrait; })},
            {u"image, no picture"_s,
             of(ClipKind::Image, u"Image · 1200×800"_s,
                [](Clip &c) { c.imageURL = u"ftp://example.com/a.png"_s; })},
            {u"files"_s,
             of(ClipKind::File,
                u"/home/ada/Documents/a.pdf\n/home/ada/Documents/b.txt\n/home/ada/c.png"_s)},
            {u"file, throwaway"_s, of(ClipKind::File, u"/home/ada/Downloads/archive.zip"_s,
                                      [](Clip &c) { c.tier = Tier::Ephemeral; })},
            {u"colour"_s, of(ClipKind::Color, u"#ff8000"_s)},
            {u"colour, translucent"_s, of(ClipKind::Color, u"rgba(30, 120, 220, 0.5)"_s,
                                          [](Clip &c) { c.collection = Collection::Code; })},
            {u"not a colour"_s, of(ClipKind::Color, u"oklch(70% 0.1 200)"_s)},
            {u"colour, throwaway"_s,
             of(ClipKind::Color, u"#2E8B57"_s, [](Clip &c) { c.tier = Tier::Ephemeral; })},
            {u"colour, details button"_s,
             of(ClipKind::Color, u"#5856D6"_s, [](Clip &c) { c.collection = Collection::Code; }),
             [](ClipCard &card) { card.setOpenAction([] {}); }},
            {u"image, details button"_s,
             of(ClipKind::Image, u"Image · 800×1200\n\nReceipt"_s,
                [portrait](Clip &c) {
                    c.imageURL = portrait;
                    c.collection = Collection::Shop;
                }),
             [](ClipCard &card) { card.setOpenAction([] {}); }},
            {u"image, details button, pointed at"_s,
             of(ClipKind::Image, u"Image · 800×1200\n\nReceipt"_s,
                [portrait](Clip &c) {
                    c.imageURL = portrait;
                    c.collection = Collection::Shop;
                }),
             [](ClipCard &card) {
                 // The enter event at (20, 20) is sent straight to the card, so the card is shot
                 // as if the pointer were over it.
                 card.setOpenAction([] {});
                 QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
                 QCoreApplication::sendEvent(&card, &enter);
             }},
        };
    }

    // The one gallery that the fixture's entries and the tests share; links() and media() make
    // their image files through it.
    CardGallery gallery;
};

TEST_P(LinkMediaGallery, DrawsEveryLinkVariant)
{
    // Entries are shelved before shooting, so every card in this shot shows its shelf.
    const QList<CardGallery::Entry> entries = shelved(links());
    gallery.shoot(u"links"_s, GetParam(), entries, 4,
                  [&](const QImage &shot, const QList<ClipCard *> &cards) {
                      // The library picture shows; the one from elsewhere gives a plain card.
                      EXPECT_EQ(CardGallery::at(shot, cards[5], QPointF(120, 40)),
                                QColor(0x3B7DD8));
                      // Card 7's picture lies outside the images folder: at (120, 110) it shows
                      // bare paper, and its record reports the plain variant.
                      EXPECT_EQ(CardGallery::at(shot, cards[7], QPointF(120, 110)),
                                Theme::paper.resolve(GetParam()));
                      EXPECT_EQ(std::get<LinkFace::Record>(cards[7]->record()).variant,
                                LinkFace::Variant::Plain);
                      // A plain card's words start inside the common frame; a skills
                      // card's, picture or none, 12 from its side and 10 from its top.
                      const QColor paper = Theme::paper.resolve(GetParam());
                      // Card 1, a filed plain link, must first ink within 2 columns and 4 rows
                      // past FaceFrame::padding; card 8, a skills repository, must do so past 12
                      // and 10.
                      const struct
                      {
                          int index;
                          qreal left;
                          qreal top;
                      } frames[] = {{1, FaceFrame::padding, FaceFrame::padding}, {8, 12, 10}};
                      for (const auto &[index, left, top] : frames) {
                          // firstInk gives the leftmost column and the topmost row apart, and each
                          // must fall in its narrow band past the expected start.
                          const QPoint ink = firstInk(shot, cards[index], paper);
                          EXPECT_GE(ink.x(), left) << "card " << index;
                          EXPECT_LT(ink.x(), left + 2) << "card " << index;
                          EXPECT_GE(ink.y(), top) << "card " << index;
                          EXPECT_LT(ink.y(), top + 4) << "card " << index;
                      }
                      // A title with room for one line ends it in an ellipsis: its last
                      // ink is dots on the baseline, not a letter cut from its second line.
                      const ClipCard *shortCard = cards[13];
                      // The title band starts below the frame's padding and the source line,
                      // measured at the card's inner width, and runs down one title line height,
                      // rounded up.
                      const auto &reading = std::get<LinkFace::Record>(shortCard->record());
                      const qreal inner = FaceFrame::innerWidth(shortCard->width());
                      const int top = int(FaceFrame::padding + reading.source.height(inner));
                      const QFontMetricsF metrics(reading.title.font.font());
                      const int baseline = top + int(std::ceil(metrics.height()));
                      const auto inked = [&](int x, int y) {
                          const QColor colour = CardGallery::at(shot, shortCard, QPointF(x, y));
                          return std::abs(colour.red() - paper.red()) +
                                     std::abs(colour.green() - paper.green()) +
                                     std::abs(colour.blue() - paper.blue()) >
                                 90;
                      };
                      // Last becomes the rightmost inked column of the band, with the 8 columns at
                      // the right edge left out; it stays 0 if nothing in the band is inked.
                      int last = 0;
                      for (int x = 0; x < shortCard->width() - 8; ++x)
                          for (int y = top; y < baseline; ++y)
                              if (inked(x, y))
                                  last = x;
                      // Upper lies 55% of a title line below the band's top; a 20-pixel line, for
                      // example, gives top + 11. The three columns ending at the last ink must be
                      // clear above it, because ellipsis dots sit low while most letters reach
                      // into that part.
                      const int upper = top + int(metrics.height() * 0.55);
                      for (int x = last - 2; x <= last; ++x)
                          for (int y = top; y < upper; ++y)
                              EXPECT_FALSE(inked(x, y)) << "ink at " << x << "," << y;
                  });
}

// A filed link's summary on cards of several heights, the welcome window's try-it card among
// them: it shows whole lines, the last ending in an ellipsis, never a line cut through by the
// edge above the foot.
TEST_P(LinkMediaGallery, TheSummaryShowsWholeLinesAboveTheFoot)
{
    // One filed link whose summary is long enough to overflow every height below.
    const Clip filed = link(u"https://a.org/cards"_s, [](Clip &c) {
        c.collection = Collection::Reference;
        c.title = u"How index cards are filed"_s;
        c.summary = u"A link to an article on the way a card drawer keeps its cards in order, "
                    "with dividers for each shelf and a summary long enough to wrap onto more "
                    "lines than any card has room for."_s;
    });
    QList<CardGallery::Entry> entries;
    // Six cards of width 236 and heights 112 to 152 in steps of 8, each entry carrying its size as
    // the fourth field.
    for (const int height : {112, 120, 128, 136, 144, 152})
        entries.append({QString::number(height), filed, {}, QSize(236, height)});
    const QColor paper = Theme::paper.resolve(GetParam());
    gallery.shoot(u"link-summaries"_s, GetParam(), shelved(entries), 6,
                  [&](const QImage &shot, const QList<ClipCard *> &cards) {
                      for (const ClipCard *card : cards) {
                          // Each card's record is read as a link record for its foot, and the
                          // inner rectangle comes from the card's own rectangle.
                          const auto &record = std::get<LinkFace::Record>(card->record());
                          const QRectF inner =
                              FaceFrame::inner(QRectF(QPointF(), card->cardRect().size()));
                          // The edge is the last row above the gap before the foot: the inner
                          // bottom less the foot's height and the gap, truncated, then minus 1.
                          const int edge = int(inner.top() + inner.height() -
                                               CardFoot::height(record.foot) - FaceFrame::gap) -
                                           1;
                          // A descender or the ellipsis may reach the edge's row; a line cut
                          // through its letters inks it all along.
                          int inked = 0;
                          for (int x = int(inner.left()); x < int(inner.right()); ++x) {
                              const QColor colour = CardGallery::at(shot, card, QPointF(x, edge));
                              // Here a pixel counts when its differences sum past 60, a lower bar
                              // than the 90 used by firstInk, so paler ink counts too.
                              inked += std::abs(colour.red() - paper.red()) +
                                           std::abs(colour.green() - paper.green()) +
                                           std::abs(colour.blue() - paper.blue()) >
                                       60;
                          }
                          EXPECT_LE(inked, 8)
                              << "a line cut at the edge on a card " << card->height() << " high";
                      }
                  });
}

TEST_P(LinkMediaGallery, DrawsEveryMediaFace)
{
    // Media entries are shelved as well; card 6 must show the clip's own colour #ff8000, and card
    // 8, whose text the entry calls not a colour, must show the platform grey.
    const QList<CardGallery::Entry> entries = shelved(media());
    gallery.shoot(
        u"media"_s, GetParam(), entries, 4,
        [&](const QImage &shot, const QList<ClipCard *> &cards) {
            EXPECT_EQ(CardGallery::at(shot, cards[0], QPointF(120, 40)), QColor(0x4CA36B));
            EXPECT_EQ(CardGallery::at(shot, cards[2], QPointF(120, 90)), QColor(0x8A5CC7));
            EXPECT_EQ(CardGallery::at(shot, cards[6], QPointF(120, 50)), QColor(0xFF8000));
            EXPECT_EQ(CardGallery::at(shot, cards[8], QPointF(120, 50)),
                      Theme::Platform::gray.resolve(GetParam()));
        });
}

// Runs each test once per appearance, with "dark" or "light" as the name suffix instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Appearances, LinkMediaGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const auto &info) {
                             return info.param == Appearance::Dark ? "dark" : "light";
                         });

} // namespace
