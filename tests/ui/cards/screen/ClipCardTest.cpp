/*
 * Checks ClipCard through CardGallery: the details button, the shelf tab, how secrets are named
 * and refreshed, the selection ring's motion, use of the ticker, foot wording for clips that stay
 * on the device, web picture requests and content-fitted height. It then checks CardText's line
 * limit, ellipsis and highlight placement. Each test makes its own gallery, so clocks, folders,
 * ticker and held settings don't carry over between tests. Tests that need motion switch the
 * gallery's ticker out of reduce motion. The foot test flips the display's held state on cards
 * already made and also writes gallery pictures through shoot().
 */
#include "CardGallery.h"
#include "common/Eventually.h"
#include "ui/clipkit/CardShelf.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/clipkit/RemoteImage.h"

#include <QEnterEvent>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An ordinary text clip filed on Ideas. It is the baseline card here, and its face is paper.
Clip onIdeas()
{
    Clip clip = CardSamples::clip(ClipKind::Text, QStringLiteral("An idea worth keeping"));
    clip.collection = Collection::Ideas;
    return clip;
}

} // namespace

// A card has no child widgets until an open action is set. It then has exactly one, a tool button
// named Details whose click runs the action. Clearing the action removes the button again.
TEST(ClipCardTest, itsOnlyChildIsTheDetailsButtonWhileAnOpenActionIsSet)
{
    CardGallery gallery;
    const std::unique_ptr<ClipCard> card = gallery.card(onIdeas());
    EXPECT_TRUE(card->findChildren<QWidget *>().isEmpty());

    int opened = 0;
    card->setOpenAction([&] { ++opened; });
    const QList<QWidget *> children = card->findChildren<QWidget *>();
    ASSERT_EQ(children.size(), 1);
    auto *details = qobject_cast<QToolButton *>(children.first());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->accessibleName(), QStringLiteral("Details"));
    details->click();
    EXPECT_EQ(opened, 1);

    // An empty std::function counts as no action.
    card->setOpenAction({});
    EXPECT_TRUE(card->findChildren<QWidget *>().isEmpty());
}

// The tab follows the clip's collection. With setShowsShelf(false) the tab goes, and so does the
// shelf's name on the quote face's foot.
TEST(ClipCardTest, setsItsShelfForWhatIsInsideAndNoneWithoutATab)
{
    CardGallery gallery;
    const std::unique_ptr<ClipCard> card = gallery.card(onIdeas());
    EXPECT_EQ(cardShelf(card.get()), CardTab::onShelf(Collection::Ideas));
    EXPECT_EQ(ClipCard::face(card->clip()), CardFace::Paper);

    card->setShowsShelf(false);
    EXPECT_EQ(cardShelf(card.get()), CardTab::none());
    // std::get throws unless the record is a QuoteFace record, so this also checks that a paper
    // face records as a quote.
    const auto &quote = std::get<QuoteFace::Record>(card->record());
    EXPECT_TRUE(quote.foot.line.word.isEmpty()) << "no shelf name without a tab";
}

// A sensitive clip is named "Password" rather than by its title or address. It refreshes every 10
// s instead of every 60 s.
TEST(ClipCardTest, aSecretIsNamedByItsNeutralTitleAndRedrawnEveryTenSeconds)
{
    CardGallery gallery;
    Clip clip = CardSamples::clip(ClipKind::Url, QStringLiteral("https://bank.example/?pw=1"));
    clip.sensitive = SensitiveReason::PasswordLike;
    clip.title = QStringLiteral("Bank login");
    const std::unique_ptr<ClipCard> card = gallery.card(clip);
    EXPECT_EQ(card->accessibleName(), QStringLiteral("Password"));
    EXPECT_EQ(ClipCard::refreshInterval(clip), std::chrono::seconds(10));
    EXPECT_EQ(ClipCard::refreshInterval(onIdeas()), std::chrono::seconds(60));
}

// A face without a foot does not get the button over its words: the skills card has it level
// with its pill, a picture shows it only while the card is pointed at or the button is focused.
TEST(ClipCardTest, theDetailsButtonKeepsOffFacesWithoutAFoot)
{
    CardGallery gallery;
    Clip skills = CardSamples::clip(ClipKind::Url, QStringLiteral("https://github.com/acme/tools"));
    skills.skillRepo = SkillRepoRef{QStringLiteral("acme"), QStringLiteral("tools")};
    skills.collection = Collection::Skills;
    const std::unique_ptr<ClipCard> card = gallery.card(skills);
    card->setOpenAction([] {});
    // The card is sized so the button has real geometry to compare with detailsCentre. The
    // tolerance of 1 below allows for integer rounding.
    card->resize(CardGallery::cardSize.grownBy(IndexCard::shadowMargins()));
    auto *details = card->findChild<QToolButton *>();
    ASSERT_NE(details, nullptr);
    const auto &record = std::get<SkillRepoFace::Record>(card->record());
    EXPECT_NEAR(QRectF(details->geometry()).center().y(),
                SkillRepoFace::detailsCentre(record, card->cardRect()), 1);
    EXPECT_FALSE(details->icon().isNull());

    Clip picture = CardSamples::clip(ClipKind::Image, QStringLiteral("Image · 800×1200"));
    // A 200×300 picture is taller than wide, which the next line requires to give the Full layout.
    picture.imageURL = gallery.imageFile(QStringLiteral("tall.png"), QSize(200, 300), Qt::blue);
    card->setClip(picture);
    ASSERT_EQ(std::get<ImageFace::Record>(card->record()).layout, ImageFace::Layout::Full);
    // A null icon is how the button is hidden. Sending enter and leave events drives the
    // pointed-at state without a real pointer.
    EXPECT_TRUE(details->icon().isNull()) << "not over the picture while nobody points at it";
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QCoreApplication::sendEvent(card.get(), &enter);
    EXPECT_FALSE(details->icon().isNull());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card.get(), &leave);
    EXPECT_TRUE(details->icon().isNull());
    EXPECT_EQ(details->focusPolicy(), Qt::TabFocus) << "still reached from the keyboard";
}

// With motion allowed, selecting takes lift from below 1 up to exactly 1 across several polls.
// Under reduce motion, deselecting drops it straight to 0.
TEST(ClipCardTest, theRingSpringsInAndOutUnlessMotionIsReduced)
{
    CardGallery gallery;
    const std::unique_ptr<ClipCard> card = gallery.card(onIdeas());
    card->show();
    // The gallery starts in reduce motion, so motion is enabled only after the card exists.
    gallery.still.setReduceMotion(false);
    card->setSelected(true);
    EXPECT_LT(card->lift(), 1) << "the ring does not jump in";
    QList<qreal> seen;
    // Each poll records the lift. Any value strictly between 0 and 1 shows a frame between the
    // ends.
    EXPECT_TRUE(eventually(
        [&] {
            seen.append(card->lift());
            return card->lift() == 1;
        },
        5000));
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [](qreal lift) {
        return lift > 0 && lift != 1;
    })) << "the ring passes through the values between";

    gallery.still.setReduceMotion(true);
    card->setSelected(false);
    EXPECT_EQ(card->lift(), 0) << "under reduce motion the ring goes at once";
}

// No collection plus pending AI gives the Sorting tab. Only that card registers with the ticker:
// the count is 1 while it is shown and 0 once the clip is filed. Reduce motion stops the ticking
// even when the sorting clip is set back.
TEST(ClipCardTest, onlyASortingCapKeepsTheTickerBusy)
{
    CardGallery gallery;
    gallery.still.setReduceMotion(false);
    Clip sorting = onIdeas();
    // Clearing the optional collection is what makes the clip unsorted.
    sorting.collection.reset();
    sorting.aiState = AIState::Pending;
    const std::unique_ptr<ClipCard> card = gallery.card(sorting);
    ASSERT_EQ(card->tab().kind(), CardTab::Kind::Sorting);
    card->show();
    EXPECT_EQ(gallery.still.activeCount(), 1);
    EXPECT_TRUE(gallery.still.isTicking());
    card->setClip(onIdeas());
    EXPECT_EQ(gallery.still.activeCount(), 0);
    card->setClip(sorting);
    gallery.still.setReduceMotion(true);
    EXPECT_FALSE(gallery.still.isTicking()) << "a still desktop gets no pulse";
}

// A clip that will not reach the server says so on the card's foot and carries no sorting
// cap; one held back says so only while the library is held, and a card already shown follows
// the hold as it changes.
TEST(ClipCardTest, theFootSaysWhereAClipThatWillNotReachTheServerStays)
{
    CardGallery gallery;
    Clip refused = CardSamples::clip(ClipKind::Text, QStringLiteral("An eight megabyte log"));
    refused.aiState = AIState::LocalOnly;
    // The copy gets a new id so the two cards hold different clips.
    Clip pending = refused;
    pending.id = QUuid::createUuid();
    pending.aiState = AIState::Pending;
    const std::unique_ptr<ClipCard> refusedCard = gallery.card(refused);
    const std::unique_ptr<ClipCard> pendingCard = gallery.card(pending);
    const auto footWord = [](const ClipCard &card) {
        return std::get<TextFace::Record>(card.record()).foot.line.word.text();
    };
    struct Case
    {
        const char *name;
        bool held;
        const ClipCard *card;
        CardTab::Kind tab;
        const char *word;
    };
    // Holding matters only to the pending clip. Held, it shows Stays with the sign-in wording; not
    // held, it shows Sorting. The LocalOnly clip shows "Stays on this device" either way.
    const Case cases[] = {
        {"refused", false, refusedCard.get(), CardTab::Kind::Stays, "Stays on this device"},
        {"refused while held", true, refusedCard.get(), CardTab::Kind::Stays,
         "Stays on this device"},
        {"pending while held", true, pendingCard.get(), CardTab::Kind::Stays,
         "Stays here until you sign in"},
        {"ordinary pending", false, pendingCard.get(), CardTab::Kind::Sorting, "Sorting…"},
    };
    // The cards are made only once. setHeld changes the shared display state, and the same cards
    // must follow it without setClip.
    for (const Case &test : cases) {
        gallery.display.held.setHeld(test.held);
        EXPECT_EQ(test.card->tab().kind(), test.tab) << test.name;
        EXPECT_EQ(footWord(*test.card), QString::fromUtf8(test.word)) << test.name;
    }

    Clip filed = refused;
    filed.id = QUuid::createUuid();
    filed.aiState = AIState::Done;
    filed.collection = Collection::Ideas;
    Clip editWaits = filed;
    editWaits.id = QUuid::createUuid();
    // A shelf whose clips keep the text face.
    editWaits.collection = Collection::Reference;
    // A refusal time on a filed Reference clip marks an edit waiting for room. It gets the Stays
    // tab even though its AI state is Done.
    editWaits.roomRefusedAt = editWaits.createdAt;
    const std::unique_ptr<ClipCard> editWaitsCard = gallery.card(editWaits);
    EXPECT_EQ(editWaitsCard->tab().kind(), CardTab::Kind::Stays);
    EXPECT_EQ(footWord(*editWaitsCard), QStringLiteral("Stays on this device"))
        << "a filed clip whose edit waits for room";
    // The library is held for the shots so the pending entry is drawn with its held wording. Four
    // columns put all four entries in one row.
    gallery.display.held.setHeld(true);
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        gallery.shoot(QStringLiteral("stays-here"), appearance,
                      {{QStringLiteral("refused"), refused},
                       {QStringLiteral("pending, library held"), pending},
                       {QStringLiteral("filed"), filed},
                       {QStringLiteral("filed, edit waiting for room"), editWaits}},
                      4);
    }
    // Restored, since the display state belongs to the gallery.
    gallery.display.held.setHeld(false);
}

// A web picture is asked for only through a RemoteImage of the card's own; a secret makes
// none, so it sends nothing, whatever its address says.
TEST(ClipCardTest, aSecretCardAsksForNoWebPicture)
{
    CardGallery gallery;
    Clip link = CardSamples::clip(ClipKind::Url, QStringLiteral("https://bank.example/login"));
    link.title = QStringLiteral("Bank login");
    link.imageURL = QStringLiteral("https://bank.example/preview.png");
    for (const bool secret : {false, true}) {
        Clip clip = link;
        if (secret)
            clip.sensitive = SensitiveReason::PasswordLike;
        const std::unique_ptr<ClipCard> card = gallery.card(clip);
        // The card is sized and painted before its children are counted, so painting has had its
        // chance to ask for the picture.
        card->resize(CardGallery::cardSize.grownBy(IndexCard::shadowMargins()));
        card->grab();
        // Without a secret there must be at least one RemoteImage; with one there must be none.
        EXPECT_EQ(card->findChildren<RemoteImage *>().isEmpty(), secret) << secret;
    }
}

// A content-fitted one-line idea is taller than 60 and shorter than the fixed 188, margins added.
// A 400-character text is taller still.
TEST(ClipCardTest, aCardThatFitsItsContentIsAsTallAsItsFace)
{
    CardGallery gallery;
    const std::unique_ptr<ClipCard> card = gallery.card(onIdeas());
    card->setFitsContent(true);
    const QMargins margins = IndexCard::shadowMargins();
    // 248 is the width of CardGallery::cardSize.
    const int width = 248 + margins.left() + margins.right();
    const int tall = card->heightForWidth(width);
    EXPECT_GT(tall, 60 + margins.top() + margins.bottom());
    EXPECT_LT(tall, 188 + margins.top() + margins.bottom());
    card->setClip(CardSamples::clip(ClipKind::Text, QString(400, u'w')));
    EXPECT_GT(card->heightForWidth(width), tall) << "five lines are taller than one";
}

TEST(CardTextTest, aLimitedBlockEndsItsLastLineWithAnEllipsis)
{
    const CardText block(QString(2000, u'w'), CardFont::cardBody(), Theme::ink, 3);
    const CardText one(QStringLiteral("w"), CardFont::cardBody(), Theme::ink, 3);
    const qreal line = one.height(200);
    // 2000 'w's limited to 3 lines come within 1 px of three single-line heights. Unlimited, they
    // run past 20 lines.
    EXPECT_NEAR(block.height(200), 3 * line, 1);
    const CardText unlimited(QString(2000, u'w'), CardFont::cardBody(), Theme::ink, 0);
    EXPECT_GT(unlimited.height(200), 20 * line);

    // A hard break inside the limit ends the last line there, with the ellipsis after it;
    // a text that ends with its last line has none.
    const auto drawn = [](const QString &text, int maxLines) {
        QImage target(220, 60, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        QPainter painter(&target);
        CardText(text, CardFont::cardBody(), Theme::ink, maxLines)
            .paint(painter, QPointF(0, 0), 200, Appearance::Light);
        return target;
    };
    const QString two = QStringLiteral("one\ntwo");
    // Two lines under a limit of 2 draw as if unlimited, with no ellipsis. Three lines cut to 2
    // draw like "one\ntwo…".
    EXPECT_EQ(drawn(two, 2), drawn(two, 0));
    EXPECT_NE(drawn(two + QStringLiteral("\nthree"), 2), drawn(two, 0));
    EXPECT_EQ(drawn(two + QStringLiteral("\nthree"), 2), drawn(two + QStringLiteral("…"), 0));
}

// Blocks of the same text share their layout whatever their marks, so each block's marks
// must still stand under its own word, on a full line and on a cut one.
TEST(CardTextTest, marksStandUnderTheirWordOnTextLaidOutForAnother)
{
    using namespace Qt::StringLiterals;
    struct Case
    {
        QString text;
        int maxLines;
        // The line the words are on, and the words with what precedes each on that line.
        int line;
        QString first, beforeFirst, second, beforeSecond;
    };
    const QList<Case> cases = {
        {u"river bank"_s, 1, 0, u"riv"_s, {}, u"bank"_s, u"river "_s},
        {u"river\nbank and sea\nsky"_s, 2, 1, u"bank"_s, {}, u"sea"_s, u"bank and "_s},
    };
    const QFontMetricsF metrics(CardFont::cardBody().font());
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        // The leftmost column of the word's line where the highlight shows.
        const auto markedFrom = [&](const QString &word) {
            QImage target(220, 60, QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::white);
            QPainter painter(&target);
            CardText(test.text, CardFont::cardBody(), Theme::ink, test.maxLines)
                .highlight(word)
                .paint(painter, QPointF(0, 0), 200, Appearance::Light);
            const int y = int((test.line + 0.5) * metrics.height());
            for (int x = 0; x < target.width(); ++x) {
                const QRgb pixel = target.pixel(x, y);
                // A pixel counts as marked where red exceeds blue by more than 60.
                if (qRed(pixel) - qBlue(pixel) > 60)
                    return x;
            }
            return -1;
        };
        EXPECT_NEAR(markedFrom(test.first), metrics.horizontalAdvance(test.beforeFirst), 2);
        EXPECT_NEAR(markedFrom(test.second), metrics.horizontalAdvance(test.beforeSecond), 2);
        // The first word is checked again after the second, because the blocks share a layout. The
        // second block's marks must not have moved the first block's.
        EXPECT_NEAR(markedFrom(test.first), metrics.horizontalAdvance(test.beforeFirst), 2);
    }
}
