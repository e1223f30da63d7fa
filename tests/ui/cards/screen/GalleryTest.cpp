/*
 * Builds one gallery entry for each clip kind, plus a password-like text clip, and checks that
 * CardGallery::shoot returns a non-null image in both light and dark appearance.
 */
#include "CardGallery.h"

#include <gtest/gtest.h>

namespace {

QList<CardGallery::Entry> everyKind()
{
    QList<CardGallery::Entry> entries;
    for (const ClipKind kind : allClipKinds())
        entries.append({rawText(kind),
                        CardSamples::clip(kind, QStringLiteral("A %1 clip").arg(rawText(kind)))});
    // The text clip marked PasswordLike puts a sensitive card in the shot beside every kind.
    Clip secret = CardSamples::clip(ClipKind::Text, QStringLiteral("hunter2"));
    secret.sensitive = SensitiveReason::PasswordLike;
    entries.append({QStringLiteral("secret"), secret});
    return entries;
}

} // namespace

TEST(CardGalleryTest, drawsACardOfEveryKindInLightAndDark)
{
    CardGallery gallery;
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        const QImage shot = gallery.shoot(QStringLiteral("kinds"), appearance, everyKind());
        EXPECT_FALSE(shot.isNull());
    }
}
