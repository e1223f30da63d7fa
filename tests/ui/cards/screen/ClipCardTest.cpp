#include "CardGallery.h"
#include "ui/kit/CardShelf.h"
#include "ui/kit/IndexCard.h"

#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

Clip onIdeas()
{
    Clip clip = CardSamples::clip(ClipKind::Text, QStringLiteral("An idea worth keeping"));
    clip.collection = Collection::Ideas;
    return clip;
}

} // namespace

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

    card->setOpenAction({});
    EXPECT_TRUE(card->findChildren<QWidget *>().isEmpty());
}

TEST(ClipCardTest, setsItsShelfForWhatIsInsideAndNoneWithoutATab)
{
    CardGallery gallery;
    const std::unique_ptr<ClipCard> card = gallery.card(onIdeas());
    EXPECT_EQ(cardShelf(card.get()), CardTab::onShelf(Collection::Ideas));
    EXPECT_EQ(ClipCard::face(card->clip()), CardFace::Paper);

    card->setShowsShelf(false);
    EXPECT_EQ(cardShelf(card.get()), CardTab::none());
    const auto &quote = std::get<QuoteFace::Record>(card->record());
    EXPECT_TRUE(quote.foot.line.word.isEmpty()) << "no shelf name without a tab";
}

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

TEST(ClipCardTest, aCardThatFitsItsContentIsAsTallAsItsFace)
{
    CardGallery gallery;
    const std::unique_ptr<ClipCard> card = gallery.card(onIdeas());
    card->setFitsContent(true);
    const QMargins margins = IndexCard::shadowMargins();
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
    EXPECT_EQ(drawn(two, 2), drawn(two, 0));
    EXPECT_NE(drawn(two + QStringLiteral("\nthree"), 2), drawn(two, 0));
    EXPECT_EQ(drawn(two + QStringLiteral("\nthree"), 2), drawn(two + QStringLiteral("…"), 0));
}
