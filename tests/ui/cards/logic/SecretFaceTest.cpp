/*
 * Tests the face shown for a clip marked sensitive: its hour-long countdown, a title that names
 * the kind of secret, and that nothing of the clip's content or filing reaches the record. Two
 * helpers build every input. One makes a password-like text clip copied a given number of seconds
 * before the sample clock. The other turns a clip into a SecretFace record with no tab and an
 * optional search word. Comparing whole records for equality is how the last test proves which
 * fields are ignored.
 */
#include "ui/cards/SecretFace.h"

#include "CardSamples.h"

#include <gtest/gtest.h>

namespace {

// Uses the sample clock and no tab, so the record depends only on the clip, the word and the
// display context.
SecretFace::Record secretAt(const Clip &clip, const CardSamples::Display &display,
                            const QString &word = {})
{
    return SecretFace::record(
        FaceInput(clip, CardSamples::now(), CardTab::none(), word, display.context, {}));
}

Clip secretCopiedSecondsAgo(double seconds)
{
    Clip clip = CardSamples::clip(ClipKind::Text, QStringLiteral("hunter2"));
    clip.sensitive = SensitiveReason::PasswordLike;
    // A negative age puts the copy time after the sample clock, which models a clock set back.
    clip.createdAt = CardSamples::now().addMSecs(qint64(-seconds * 1000));
    return clip;
}

} // namespace

TEST(SecretFaceTest, countsDownTheHour)
{
    struct Case
    {
        double age;
        QString expiry;
        double fraction;
    };
    // The fraction is the share of 3600 s still left, clamped to 0..1: 1800 s gives 0.5, and -600
    // s gives 1. The wording rounds the seconds left to the nearest minute. So 4200 s reads "70
    // min", 90 s rounds up to "2 min", and 89 s reads "a minute". That phrase also holds at and
    // past the hour.
    const QList<Case> cases{
        {10, QStringLiteral("gone in 60 min"), 3590.0 / 3600},
        {1800, QStringLiteral("gone in 30 min"), 0.5},
        {3600 - 90, QStringLiteral("gone in 2 min"), 90.0 / 3600},
        {3600 - 89, QStringLiteral("gone in a minute"), 89.0 / 3600},
        {3600, QStringLiteral("gone in a minute"), 0},
        {7200, QStringLiteral("gone in a minute"), 0},
        // A clock set back: full, and more than an hour to go.
        {-600, QStringLiteral("gone in 70 min"), 1},
    };
    CardSamples::Display display;
    for (const Case &each : cases) {
        const SecretFace::Record record = secretAt(secretCopiedSecondsAgo(each.age), display);
        // Whatever the age, the foot shows no tab word and its line says the secret stays on this
        // device.
        EXPECT_EQ(record.foot.trailing.text(), each.expiry) << each.age;
        EXPECT_DOUBLE_EQ(record.remainingFraction, each.fraction) << each.age;
        EXPECT_EQ(record.foot.line.rest.text(), QStringLiteral("Only on this device"));
        EXPECT_TRUE(record.foot.line.word.isEmpty());
    }
}

TEST(SecretFaceTest, namesTheKindOfSecretAndMarksTheWordInTheTitleOnly)
{
    CardSamples::Display display;
    Clip clip = secretCopiedSecondsAgo(10);
    clip.sensitive = SensitiveReason::ApiKey;
    clip.sourceApp = QStringLiteral("org.example.Editor");
    // The search word is marked in the title only, at start 4, length 3 in "API key". The trailing
    // expiry carries no marks.
    const SecretFace::Record record = secretAt(clip, display, QStringLiteral("key"));
    EXPECT_EQ(record.title.text(), QStringLiteral("API key"));
    EXPECT_EQ(record.title.marks, (QList<TextRange>{{4, 3}}));
    EXPECT_TRUE(record.foot.trailing.marks.isEmpty());

    clip.sensitive = SensitiveReason::Otp;
    clip.sourceApp.reset();
    // Without a source app, the title still just names the kind.
    EXPECT_EQ(secretAt(clip, display).title.text(), QStringLiteral("One-time code"));
}

TEST(SecretFaceTest, holdsNothingOfTheTextAddressPictureOrFiling)
{
    CardSamples::Display display;
    for (const ClipKind kind : {ClipKind::Url, ClipKind::Image, ClipKind::File, ClipKind::Text}) {
        Clip one = secretCopiedSecondsAgo(120);
        one.kind = kind;
        // The copy differs from the original only in text, address, site, picture, summary, title,
        // tags and shelf. Equal records show that the face reads none of them, for each of the
        // four kinds.
        Clip other = one;
        other.text = QStringLiteral("https://bank.example/other\nsecond line");
        other.sourceURL = QStringLiteral("https://bank.example/login");
        other.site = QStringLiteral("bank.example");
        other.imageURL = QStringLiteral("https://bank.example/face.png");
        other.summary = QStringLiteral("The bank password");
        other.title = QStringLiteral("Bank");
        other.tags = {QStringLiteral("money")};
        other.collection = Collection::Tools;
        EXPECT_EQ(secretAt(one, display), secretAt(other, display)) << rawText(kind).toStdString();
    }
}
