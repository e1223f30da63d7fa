/*
 * Builds sample clip cards and has CardGallery picture them, in light and dark appearance.
 * textFaces and secretFaces list entries, each a label, a clip and sometimes a card setup step,
 * and the checks use pixel colours or image equality. Text faces: the search word must be marked
 * in the highlight colour blended over paper. Secrets: two that differ only in what they hide must
 * draw alike. The agent deck is drawn and saved, and the mini deck's back card must keep an edge
 * on paper at pixel ratios 1 and 2.
 */
#include "CardGallery.h"
#include "common/DrawnPicture.h"
#include "ui/cards/AgentDeckCard.h"
#include "ui/cards/MiniDeck.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts from a sample clip of the given kind and text, then sets its shelf and title; with no
// title given, the title is cleared.
Clip filed(ClipKind kind, const QString &text, std::optional<Collection> shelf,
           std::optional<QString> title = std::nullopt)
{
    Clip clip = CardSamples::clip(kind, text);
    clip.collection = shelf;
    clip.title = std::move(title);
    return clip;
}

// A text clip marked sensitive for reason, created ageSeconds before the sample clock; a negative
// age places it in the future.
Clip secret(SensitiveReason reason, int ageSeconds)
{
    Clip clip = CardSamples::clip(ClipKind::Text, QStringLiteral("correct horse battery"));
    clip.sensitive = reason;
    clip.createdAt = CardSamples::now().addSecs(-ageSeconds);
    return clip;
}

QList<CardGallery::Entry> textFaces()
{
    Clip prompt =
        filed(ClipKind::Text, QStringLiteral("a lighthouse in fog, oil painting --ar 16:9 --v 6"),
              Collection::Prompts);
    prompt.userTags = QStringList{QStringLiteral("art")};
    Clip quote =
        filed(ClipKind::Text, QStringLiteral("  Simplicity is prerequisite for reliability.\n"),
              Collection::Ideas);
    quote.site = QStringLiteral("quotes.example");
    Clip contact = filed(ClipKind::Text,
                         QStringLiteral("Ada Lovelace\nada@example.com\n+44 20 7946 0000\nLondon"),
                         Collection::People);
    Clip email = filed(ClipKind::Email, QStringLiteral("grace@example.com"), std::nullopt);
    Clip text = filed(ClipKind::Text,
                      QStringLiteral("Buy milk on the way home, and ask about the milk delivery "
                                     "schedule for next week while you are there."),
                      std::nullopt);
    Clip titled = filed(ClipKind::Text,
                        QStringLiteral("Meeting notes\nWe agreed to ship on Friday. The release "
                                       "notes need a last pass, and the milk fridge is broken."),
                        Collection::Reference, QStringLiteral("Friday release"));
    Clip markdown = filed(ClipKind::Markdown,
                          QStringLiteral("# Weekend plan\n## Steps\n- buy *fresh* bread\n- cook "
                                         "the soup\n- call [Grace](https://example.com)\n- rest"),
                          Collection::Ideas);
    Clip plainMarkdown = filed(ClipKind::Markdown,
                               QStringLiteral("Release notes\nFixed the crash on start.\nFaster "
                                              "search."),
                               std::nullopt);
    Clip command = filed(ClipKind::Command,
                         QStringLiteral("git log --oneline --graph --decorate --all | head -n 40"),
                         Collection::Code);
    Clip code =
        filed(ClipKind::Code,
              QStringLiteral("class Card : public QWidget {\npublic:\n    void paint(\"milk\");"
                             "\n    int count = 0;\n    return nullptr;\n};\n// seventh"),
              Collection::Code);
    // Forty lines of "keyN": "value N" pairs between braces, for the entry labelled "json, 40
    // lines".
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("  \"key%1\": \"value %1\",").arg(i));
    Clip json =
        filed(ClipKind::Json, QStringLiteral("{\n") + lines.join(u'\n') + QStringLiteral("\n}"),
              std::nullopt);
    // The same text as the milk card, so only being pinned and the Ephemeral tier set it apart.
    Clip pinned = text;
    pinned.pinned = true;
    pinned.tier = Tier::Ephemeral;
    Clip sorting =
        filed(ClipKind::Text, QStringLiteral("Waiting for the server to file this"), std::nullopt);
    sorting.aiState = AIState::Pending;
    // 1 << 20 is 1,048,576 characters of 'w', the "one megabyte" entry.
    Clip huge = filed(ClipKind::Text, QString(1 << 20, u'w'), std::nullopt);

    // Makes a setup step that sets the card's search word.
    const auto word = [](const QString &w) {
        return [w](ClipCard &card) { card.setSearchWord(w); };
    };
    // Keep this order: the text-faces check reads cards[0] as the prompt, cards[1] as the quote
    // with no search word, and cards[4] as the text marked "milk".
    return {
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("quote"), quote},
        {QStringLiteral("lines: contact"), contact, word(QStringLiteral("ada"))},
        {QStringLiteral("lines: email"), email},
        {QStringLiteral("text, marked “milk”"), text, word(QStringLiteral("milk"))},
        {QStringLiteral("text with a title"), titled, word(QStringLiteral("milk"))},
        {QStringLiteral("markdown, ruled"), markdown},
        {QStringLiteral("markdown"), plainMarkdown},
        {QStringLiteral("command"), command},
        {QStringLiteral("code"), code, word(QStringLiteral("milk"))},
        {QStringLiteral("json, 40 lines"), json},
        {QStringLiteral("pinned, ephemeral"), pinned},
        {QStringLiteral("sorting, details"), sorting,
         [](ClipCard &card) { card.setOpenAction([] {}); }},
        {QStringLiteral("no shelf tab"), titled, [](ClipCard &card) { card.setShowsShelf(false); }},
        {QStringLiteral("selected"), quote, [](ClipCard &card) { card.setSelected(true); }},
        {QStringLiteral("one megabyte"), huge},
    };
}

// Secrets of each reason at various ages: 1800 s is the link's 30 minutes, and 3600 - 89 s matches
// the label "89 s left".
QList<CardGallery::Entry> secretFaces()
{
    // The same as a plain secret except for the source app, and the search word "code" is set on
    // it.
    Clip fromSource = secret(SensitiveReason::Otp, 10);
    fromSource.sourceApp = QStringLiteral("org.gnome.Evolution");
    Clip link = secret(SensitiveReason::PasswordLike, 1800);
    link.kind = ClipKind::Url;
    return {
        {QStringLiteral("password, 10 s"), secret(SensitiveReason::PasswordLike, 10)},
        {QStringLiteral("code, marked “code”"), fromSource,
         [](ClipCard &card) { card.setSearchWord(QStringLiteral("code")); }},
        {QStringLiteral("link, 30 min"), link},
        {QStringLiteral("API key, 89 s left"), secret(SensitiveReason::ApiKey, 3600 - 89)},
        {QStringLiteral("card, over"), secret(SensitiveReason::CardNumber, 4000)},
        {QStringLiteral("private key, future"), secret(SensitiveReason::PrivateKey, -600)},
        {QStringLiteral("ID, details"), secret(SensitiveReason::CnID, 600),
         [](ClipCard &card) { card.setOpenAction([] {}); }},
    };
}

// The card's drawn rectangle, 14 pixels in from each side, in the card's own coordinates.
QRect innerOf(const ClipCard *card)
{
    return card->cardRect().adjusted(14, 14, -14, -14);
}

// Moves the inner rectangle by the card's position into the shot's coordinates, then scans each
// pixel for an exact match with colour and stops at the first one.
bool regionHas(const QImage &shot, const ClipCard *card, const QColor &colour)
{
    const QRect inner = innerOf(card).translated(card->pos());
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (shot.pixelColor(x, y) == colour)
                return true;
    return false;
}

class TextFacesGallery : public testing::TestWithParam<Appearance>
{
protected:
    CardGallery gallery;
};

} // namespace

TEST_P(TextFacesGallery, drawsTheTextFacesWithTheSearchWordMarked)
{
    const Appearance appearance = GetParam();
    const QList<CardGallery::Entry> entries = textFaces();
    gallery.shoot(QStringLiteral("text-faces"), appearance, entries, 4,
                  [&](const QImage &shot, const QList<ClipCard *> &cards) {
                      // The highlight is drawn over paper, so its colour is the two blended.
                      QColor marked = Theme::highlight.resolve(appearance);
                      const QColor paper = Theme::paper.resolve(appearance);
                      // The marked colour is blended over paper one channel at a time: with alpha
                      // 0.5, a red of 1.0 over paper at 0.9 gives 0.95.
                      const qreal a = marked.alphaF();
                      const QColor expected =
                          QColor::fromRgbF(marked.redF() * a + paper.redF() * (1 - a),
                                           marked.greenF() * a + paper.greenF() * (1 - a),
                                           marked.blueF() * a + paper.blueF() * (1 - a));
                      // Allows 2 per channel, so rounding in the blend still counts as a match.
                      const auto near = [&](const ClipCard *card) {
                          const QRect inner = innerOf(card).translated(card->pos());
                          for (int y = inner.top(); y <= inner.bottom(); ++y)
                              for (int x = inner.left(); x <= inner.right(); ++x) {
                                  const QColor c = shot.pixelColor(x, y);
                                  if (std::abs(c.red() - expected.red()) <= 2 &&
                                      std::abs(c.green() - expected.green()) <= 2 &&
                                      std::abs(c.blue() - expected.blue()) <= 2)
                                      return true;
                              }
                          return false;
                      };
                      EXPECT_TRUE(near(cards[4])) << "the marked word in a text face";
                      EXPECT_FALSE(near(cards[1])) << "no word, no mark";
                      // The prompt has no search word, so no pixel may show the highlight colour
                      // unblended.
                      EXPECT_FALSE(regionHas(shot, cards[0], Theme::highlight.resolve(appearance)));
                  });
}

// Only pictures the secrets; it makes no pixel check of its own.
TEST_P(TextFacesGallery, drawsSecretsFaceDown)
{
    gallery.shoot(QStringLiteral("secret-faces"), GetParam(), secretFaces(), 4);
}

TEST_P(TextFacesGallery, twoSecretsThatDifferOnlyInWhatTheyHideLookTheSame)
{
    // other starts as a copy of one, so kind, reason and age match, and only the hidden content
    // and its details differ.
    Clip one = secret(SensitiveReason::PasswordLike, 300);
    one.kind = ClipKind::Url;
    one.text = QStringLiteral("https://bank.example/login?user=ada");
    Clip other = one;
    other.text = QStringLiteral("https://other.example/reset\nsecond line");
    other.sourceURL = QStringLiteral("https://other.example/");
    other.site = QStringLiteral("other.example");
    other.imageURL = gallery.imageFile(QStringLiteral("face.png"), {40, 40}, Qt::red);
    other.summary = QStringLiteral("The bank's password");
    gallery.shoot(QStringLiteral("secret-pair"), GetParam(),
                  {{QStringLiteral("one"), one}, {QStringLiteral("other"), other}}, 2,
                  [](const QImage &shot, const QList<ClipCard *> &cards) {
                      // Whole widget geometries are compared, so the two cards must match in size
                      // as well as in pixels.
                      const QRect a = cards[0]->geometry();
                      const QRect b = cards[1]->geometry();
                      EXPECT_EQ(shot.copy(a), shot.copy(b));
                      // The accessible name gives the kind of secret, not its content.
                      EXPECT_EQ(cards[0]->accessibleName(), QStringLiteral("Password"));
                  });
}

TEST_P(TextFacesGallery, drawsTheAgentDeck)
{
    const Appearance appearance = GetParam();
    QWidget sheet;
    sheet.setPalette(ThemeAppearance::palette(appearance));
    sheet.setAutoFillBackground(true);
    auto *row = new QHBoxLayout(&sheet);
    row->setContentsMargins(16, 16, 16, 16);
    // Seven identical notes, so the saved-notes text below can be checked against the count.
    QList<Clip> notes(7, CardSamples::clip(ClipKind::Text, QStringLiteral("note")));
    for (const bool selected : {false, true}) {
        auto *deck = new AgentDeckCard;
        deck->setDeck(QStringLiteral("Claude Code"), notes);
        deck->setSelected(selected);
        // Each deck is fixed at its size hint, so the sheet lays out the unselected and the
        // selected deck side by side at their own size.
        deck->setFixedSize(deck->sizeHint());
        row->addWidget(deck);
    }
    sheet.show();
    const QImage shot = sheet.grab().toImage();
    EXPECT_TRUE(isDrawn(shot, sheet.size()));
    // Makes the pictures folder before saving, since the save would fail without it.
    QDir().mkpath(QStringLiteral(CARDS_PICTURES_DIR));
    EXPECT_TRUE(shot.save(QDir(QStringLiteral(CARDS_PICTURES_DIR))
                              .filePath(appearance == Appearance::Dark
                                            ? QStringLiteral("deck-dark.png")
                                            : QStringLiteral("deck-light.png"))));
    // record must word the count of 7 as "Saved 7 notes".
    EXPECT_EQ(AgentDeckCard::record(QStringLiteral("x"), 7).saved.text(),
              QStringLiteral("Saved 7 notes"));
}

// Paper cards on a paper card: the back card's top edge still shows, at both pixel ratios.
TEST(MiniDeck, backCardsKeepAnEdgeOnPaper)
{
    const QColor paper = Theme::paper.resolve(Appearance::Light);
    for (const int ratio : {1, 2}) {
        // The image is sized in device pixels, and setting the ratio lets the painter work in
        // logical coordinates, so the same offsets hold at both ratios.
        QImage image(QSize(100, 80) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(paper);
        {
            // The painter is scoped to end before the pixels are read.
            QPainter painter(&image);
            MiniDeck::paint(painter, QPointF(10, 10), Appearance::Light);
        }
        // The back card spans x 26 to 82 from y 10.
        const QColor edge = image.pixelColor(54 * ratio, 10 * ratio - 1);
        const QColor inside = image.pixelColor(54 * ratio, 10 * ratio + 1);
        EXPECT_LE(edge.red(), paper.red() - 8) << "ratio " << ratio;
        EXPECT_EQ(inside, paper) << "ratio " << ratio;
    }
}

// Each TextFacesGallery test runs once in the light and once in the dark appearance.
INSTANTIATE_TEST_SUITE_P(Appearances, TextFacesGallery,
                         testing::Values(Appearance::Light, Appearance::Dark));
