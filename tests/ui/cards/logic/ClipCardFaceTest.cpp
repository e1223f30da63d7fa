/*
 * Checks how a clip's card face is chosen and what a chosen face is given to draw. Small mirrors
 * of the expected rules (faceOfKind, faceOfShelf and the shelvings table) are run against
 * ClipCardFace::content and ClipCardFace::face over every kind, secrecy, shelving, repository link
 * and tier. Named cases then restate the rules one by one. Further tests cover the record built
 * for the chosen face, the tag a card shows, which image addresses may be drawn, and how FaceInput
 * cuts long text.
 */
#include "ui/cards/ClipCardFace.h"

#include "CardSamples.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The face a kind always gets, whatever its shelf; absent for the kinds the shelf decides.
std::optional<FaceKind> faceOfKind(ClipKind kind, bool repository)
{
    // The kind decides first. A link gets the skill repository face only when skillRepo is set.
    // Colours, the three code-like kinds, markdown, images and files each have a fixed face, and
    // every other kind falls through to the shelf.
    switch (kind) {
    case ClipKind::Url:
        return repository ? FaceKind::SkillRepo : FaceKind::Link;
    case ClipKind::Color:
        return FaceKind::Colour;
    case ClipKind::Json:
    case ClipKind::Command:
    case ClipKind::Code:
        return FaceKind::Code;
    case ClipKind::Markdown:
        return FaceKind::Markdown;
    case ClipKind::Image:
        return FaceKind::Image;
    case ClipKind::File:
        return FaceKind::File;
    default:
        return std::nullopt;
    }
}

// Reached only for kinds that faceOfKind leaves open. The shelf checks come before the kind
// checks, so an email on Prompts gets Prompt rather than Lines. With no shelf, email and phone
// still get Lines.
FaceKind faceOfShelf(ClipKind kind, std::optional<Collection> shelf)
{
    if (shelf == Collection::Ideas)
        return FaceKind::Quote;
    if (shelf == Collection::Prompts)
        return FaceKind::Prompt;
    if (shelf == Collection::People || kind == ClipKind::Email || kind == ClipKind::Phone)
        return FaceKind::Lines;
    return FaceKind::Text;
}

// One way a clip can be filed: user and server are what the clip carries, and shown is the shelf
// the face rules should act on.
struct Shelving
{
    std::optional<Collection> user;
    std::optional<Collection> server;
    std::optional<Collection> shown;
};

// Yields one unfiled entry plus three per shelf: filed by the server only, by the user only, and
// by both with the server disagreeing. For nine shelves that makes 28 entries.
QList<Shelving> shelvings()
{
    QList<Shelving> all{{}};
    for (const Collection shelf : allCollections()) {
        all.append({std::nullopt, shelf, shelf});
        all.append({shelf, std::nullopt, shelf});
        // The user's shelf wins over whatever the server filed.
        const Collection other =
            shelf == Collection::Prompts ? Collection::Ideas : Collection::Prompts;
        all.append({shelf, other, shelf});
    }
    return all;
}

} // namespace

// Walks the full product of inputs, so any combination where the face ignores the user shelf, the
// repository flag or the tier shows up as a failure.
TEST(ClipCardFaceTest, choosesByTheSecretThenTheKindThenTheShelfOverEveryCombination)
{
    const QList<std::optional<Tier>> tiers{std::nullopt, Tier::Keeper, Tier::Normal,
                                           Tier::Ephemeral};
    int checked = 0;
    for (const ClipKind kind : allClipKinds()) {
        for (const bool secret : {false, true}) {
            for (const Shelving &shelving : shelvings()) {
                for (const bool repository : {false, true}) {
                    for (const std::optional<Tier> &tier : tiers) {
                        Clip clip = CardSamples::clip(kind, QStringLiteral("x"));
                        if (secret)
                            clip.sensitive = SensitiveReason::ApiKey;
                        clip.userCollection = shelving.user;
                        clip.collection = shelving.server;
                        if (repository)
                            clip.skillRepo = SkillRepoRef{QStringLiteral("o"), QStringLiteral("r")};
                        clip.tier = tier;

                        // A secret wins over everything. Otherwise the kind's fixed face is used,
                        // and the shelf's face is used only when the kind has none.
                        const FaceKind expected =
                            secret ? FaceKind::Secret
                                   : faceOfKind(kind, repository)
                                         .value_or(faceOfShelf(kind, shelving.shown));
                        // The card's side depends only on secrecy and tier. A secret is face down
                        // even when ephemeral, and a missing tier counts as paper.
                        const CardFace card = secret                    ? CardFace::FaceDown
                                              : tier == Tier::Ephemeral ? CardFace::Quiet
                                                                        : CardFace::Paper;
                        // Names the kind in any failure, since the other loop values are not
                        // printed.
                        SCOPED_TRACE(rawText(kind).toStdString());
                        EXPECT_EQ(ClipCardFace::content(clip), expected);
                        EXPECT_EQ(ClipCardFace::face(clip), card);
                        ++checked;
                    }
                }
            }
        }
    }
    // Guards the loops themselves: 12 kinds × 2 secrecy × 28 shelvings × 2 repository flags × 4
    // tiers = 5376. A change in the number of kinds or shelves changes this count.
    EXPECT_EQ(checked, 12 * 2 * 28 * 2 * 4);
}

TEST(ClipCardFaceTest, namedCases)
{
    struct Case
    {
        const char *name;
        ClipKind kind;
        std::optional<Collection> user;
        std::optional<Collection> server;
        FaceKind face;
    };
    // Each case states one rule. A link keeps its face on any shelf, markdown ignores the Prompts
    // shelf, the user's Ideas beats the server's Prompts, and an email on Ideas becomes a quote.
    const Case cases[] = {
        {"link on ideas", ClipKind::Url, Collection::Ideas, std::nullopt, FaceKind::Link},
        {"markdown on prompts", ClipKind::Markdown, std::nullopt, Collection::Prompts,
         FaceKind::Markdown},
        {"email on prompts", ClipKind::Email, std::nullopt, Collection::Prompts, FaceKind::Prompt},
        {"text on ideas by the user, prompts by the server", ClipKind::Text, Collection::Ideas,
         Collection::Prompts, FaceKind::Quote},
        {"phone on no shelf", ClipKind::Phone, std::nullopt, std::nullopt, FaceKind::Lines},
        {"number on no shelf", ClipKind::Number, std::nullopt, std::nullopt, FaceKind::Text},
        {"text on people", ClipKind::Text, std::nullopt, Collection::People, FaceKind::Lines},
        {"email on ideas", ClipKind::Email, Collection::Ideas, std::nullopt, FaceKind::Quote},
    };
    for (const Case &each : cases) {
        Clip clip = CardSamples::clip(each.kind, QStringLiteral("x"));
        clip.userCollection = each.user;
        clip.collection = each.server;
        EXPECT_EQ(ClipCardFace::content(clip), each.face) << each.name;
    }
}

// The text "#ff8000" is a valid colour, so the colour kind builds a full record. For every kind,
// secret or not, the record FaceRecords::of makes must match what content chose, which keeps the
// dispatcher and the chooser in step.
TEST(ClipCardFaceTest, aRecordIsMadeForTheChosenFace)
{
    CardSamples::Display display;
    for (const ClipKind kind : allClipKinds()) {
        for (const bool secret : {false, true}) {
            Clip clip = CardSamples::clip(kind, QStringLiteral("#ff8000"));
            if (secret)
                clip.sensitive = SensitiveReason::Otp;
            const FaceInput input(clip, CardSamples::now(), CardTab::none(), {}, display.context,
                                  {});
            EXPECT_EQ(FaceRecords::kindOf(FaceRecords::of(input)), ClipCardFace::content(clip))
                << rawText(kind).toStdString();
        }
    }
}

// Once set, the user's list replaces the server tags even when it is empty. An empty user list
// yields no tag rather than falling back to "recipes".
TEST(ClipCardFaceTest, tagIsTheUsersFirstWhenTheyChoseAList)
{
    Clip clip = CardSamples::clip(ClipKind::Text, QStringLiteral("x"));
    clip.tags = {QStringLiteral("recipes"), QStringLiteral("soup")};
    EXPECT_EQ(ClipCardFace::tag(clip), QStringLiteral("recipes"));
    clip.userTags = QStringList{QStringLiteral("mine")};
    EXPECT_EQ(ClipCardFace::tag(clip), QStringLiteral("mine"));
    clip.userTags = QStringList{};
    EXPECT_EQ(ClipCardFace::tag(clip), std::nullopt);
}

// Builds a real images folder with a file inside it, a file beside it, a symbolic link pointing
// out of it and a folder named like a picture, so each local address is checked against the disk.
TEST(ClipCardFaceTest, imageAddressIsAWebAddressOrAFileOfTheImagesFolder)
{
    QTemporaryDir root;
    const QString images = root.filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(images));
    const auto touch = [](const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    };
    touch(images + QStringLiteral("/inside.png"));
    touch(root.filePath(QStringLiteral("outside.png")));
    QFile::link(root.filePath(QStringLiteral("outside.png")), images + QStringLiteral("/link.png"));
    ASSERT_TRUE(QDir().mkpath(images + QStringLiteral("/folder.png")));
    const QString inside = QUrl::fromLocalFile(images + QStringLiteral("/inside.png")).toString();

    struct Case
    {
        QString address;
        bool used;
    };
    // A web address counts only for http or https with a host, in any letter case. A local address
    // counts only when it names an existing regular file within the images folder. So a missing
    // file, a path that leaves the folder through .., a link to an outside file and a folder are
    // all refused.
    const QList<Case> cases{
        {QStringLiteral("https://example.com/a.png"), true},
        {QStringLiteral("http://example.com/a.png"), true},
        {QStringLiteral("HTTPS://example.com/a.png"), true},
        {QStringLiteral("ftp://host/a.png"), false},
        {QStringLiteral("httpx://host/a.png"), false},
        {QStringLiteral("https:///a.png"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("not a url"), false},
        {inside, true},
        {QUrl::fromLocalFile(images + QStringLiteral("/missing.png")).toString(), false},
        {QUrl::fromLocalFile(root.filePath(QStringLiteral("outside.png"))).toString(), false},
        {QUrl::fromLocalFile(images + QStringLiteral("/../outside.png")).toString(), false},
        {QUrl::fromLocalFile(images + QStringLiteral("/link.png")).toString(), false},
        {QUrl::fromLocalFile(images + QStringLiteral("/folder.png")).toString(), false},
        {QStringLiteral("file:///tmp/missing.png"), false},
    };
    for (const Case &each : cases) {
        Clip clip = CardSamples::clip(ClipKind::Image, QStringLiteral("Image"));
        clip.imageURL = each.address;
        EXPECT_EQ(ClipCardFace::imageURL(clip, images).has_value(), each.used)
            << each.address.toStdString();
    }
    Clip clip = CardSamples::clip(ClipKind::Image, QStringLiteral("Image"));
    clip.imageURL = inside;
    // An empty images folder refuses every local address, even one accepted above.
    EXPECT_EQ(ClipCardFace::imageURL(clip, QString()), std::nullopt) << "no images folder";
}

// TextCut::carried - 1 letters put the emoji's two UTF-16 units at positions carried - 1 and
// carried. Cutting at carried would split the pair, so the expected length is carried - 1 and the
// emoji is dropped whole.
TEST(FaceInputTest, cutsTheTextAndNeverInsideASurrogatePair)
{
    CardSamples::Display display;
    Clip clip = CardSamples::clip(ClipKind::Text,
                                  QString(TextCut::carried - 1, u'a') + QStringLiteral("😀tail"));
    const FaceInput input(clip, CardSamples::now(), CardTab::none(), {}, display.context, {});
    EXPECT_EQ(input.clip.text.size(), TextCut::carried - 1);
    // Text already shorter than the limit passes through unchanged.
    clip.text = QStringLiteral("short");
    EXPECT_EQ(
        FaceInput(clip, CardSamples::now(), CardTab::none(), {}, display.context, {}).clip.text,
        QStringLiteral("short"));
}
