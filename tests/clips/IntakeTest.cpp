/*
 * Tests how Intake turns one CopyEvent into an optional Clip and how ContentHash fingerprints
 * content. Intake picks the kind by what the event carries: files win over an image, and an image
 * wins over text. It hashes trimmed text or raw image bytes. Secret text is marked LocalOnly and
 * loses its source page. Blank text gives no clip, and each clip gets a fresh random id. RichText
 * keeps only the RTF and HTML parts that fit within maxPartBytes.
 */
#include "clips/Intake.h"

#include "clips/ContentHash.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed UTC instant lets createdAt and updatedAt be compared exactly.
const QDateTime at = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
// The digest the tests expect for empty input. Blank text and empty image bytes must both hash to
// it.
const QString emptyHash =
    QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

// Builds a plain text copy with a source app and a source page, so the secret cases can show which
// of the two is dropped.
CopyEvent textEvent(const QString &text)
{
    return CopyEvent{.text = text,
                     .sourceApp = QStringLiteral("org.gnome.TextEditor"),
                     .sourceURL = QStringLiteral("https://example.org/page"),
                     .at = at};
}

TEST(ContentHash, TrimsTextAndHashesUtf8)
{
    EXPECT_EQ(ContentHash::ofText(QString()), emptyHash);
    // Trimming removes more than ASCII white space: the paragraph separator and no-break space
    // also go, so this text hashes as empty.
    EXPECT_EQ(ContentHash::ofText(QStringLiteral("  \n\t \u2029\u00A0")), emptyHash);
    EXPECT_EQ(ContentHash::ofData(QByteArray()), emptyHash);
    EXPECT_EQ(ContentHash::ofText(QStringLiteral(" hello\n")), ContentHash::ofText(u"hello"_s));
    EXPECT_EQ(ContentHash::ofText(QStringLiteral("hello")),
              QStringLiteral("2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824"));
    // Inner white space is kept; only the ends are ignored when hashing.
    EXPECT_NE(ContentHash::ofText(QStringLiteral("hello")),
              ContentHash::ofText(QStringLiteral("hel lo")));
}

TEST(Intake, TextCopyKeepsTextAsCopiedAndHashesItTrimmed)
{
    // The clip keeps the spaces it was copied with; only the hash uses the trimmed form.
    const std::optional<Clip> clip = Intake::clip(textEvent(QStringLiteral(" hello ")));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->text, QStringLiteral(" hello "));
    EXPECT_EQ(clip->contentHash, ContentHash::ofText(QStringLiteral("hello")));
    EXPECT_EQ(clip->kind, ClipKind::Text);
    // Plain text starts Pending, while image and file clips below start Done.
    EXPECT_EQ(clip->aiState, AIState::Pending);
    EXPECT_EQ(clip->sensitive, std::nullopt);
    EXPECT_EQ(clip->sourceURL, QStringLiteral("https://example.org/page"));
    EXPECT_EQ(clip->sourceApp, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(clip->createdAt, at);
    EXPECT_EQ(clip->updatedAt, at);
    EXPECT_EQ(clip->copyCount, 1);
    EXPECT_EQ(clip->origin, ClipOrigin::User);
    EXPECT_TRUE(clip->tags.isEmpty());
    EXPECT_FALSE(clip->id.isNull());
    EXPECT_EQ(clip->id.version(), QUuid::Random);
}

TEST(Intake, BlankTextGivesNoClip)
{
    // Text that trims to nothing gives no clip, unlike the empty image buffer further down.
    EXPECT_EQ(Intake::clip(textEvent(QStringLiteral("  \n\t "))), std::nullopt);
    EXPECT_EQ(Intake::clip(textEvent(QString())), std::nullopt);
}

TEST(Intake, EveryCopyGetsItsOwnId)
{
    const CopyEvent event = textEvent(QStringLiteral("same"));
    // Ids are fresh random UUIDs, not derived from content, so the same event twice gives two ids.
    EXPECT_NE(Intake::clip(event)->id, Intake::clip(event)->id);
}

// Each case is sensitive for exactly one reason: a password manager as source app, a concealed or
// password-hint pasteboard type, or text that trims to a one-time code.
TEST(Intake, SecretTextStaysLocalWithoutSourcePage)
{
    const struct
    {
        const char *name;
        CopyEvent event;
        SensitiveReason reason;
    } cases[] = {
        {"password manager source",
         {.text = u"just some prose"_s,
          .sourceApp = u"com.bitwarden.desktop"_s,
          .sourceURL = u"https://example.org"_s,
          .at = at},
         SensitiveReason::Concealed},
        {"Linux password manager source",
         {.text = u"just some prose"_s, .sourceApp = u"org.keepassxc.KeePassXC"_s, .at = at},
         SensitiveReason::Concealed},
        {"concealed type",
         {.text = u"just some prose"_s,
          .pasteboardTypes = {u"text/plain"_s, u"org.nspasteboard.ConcealedType"_s},
          .sourceURL = u"https://example.org"_s,
          .at = at},
         SensitiveReason::Concealed},
        {"Linux password hint",
         {.text = u"just some prose"_s,
          .pasteboardTypes = {u"text/plain"_s, u"x-kde-passwordManagerHint"_s},
          .at = at},
         SensitiveReason::Concealed},
        {"detected one-time code",
         {.text = u" 482913 "_s, .sourceURL = u"https://example.org"_s, .at = at},
         SensitiveReason::Otp},
    };
    for (const auto &test : cases) {
        const std::optional<Clip> clip = Intake::clip(test.event);
        ASSERT_TRUE(clip) << test.name;
        EXPECT_EQ(clip->sensitive, test.reason) << test.name;
        EXPECT_EQ(clip->aiState, AIState::LocalOnly) << test.name;
        // A sensitive clip loses its source page but keeps its source app.
        EXPECT_EQ(clip->sourceURL, std::nullopt) << test.name;
        EXPECT_EQ(clip->sourceApp, test.event.sourceApp) << test.name;
    }
}

TEST(Intake, SourceMatchIsExact)
{
    CopyEvent event = textEvent(QStringLiteral("just some prose"));
    // Source apps match case-sensitively, so an upper-cased password manager identifier is not
    // treated as one.
    event.sourceApp = QStringLiteral("COM.BITWARDEN.DESKTOP");
    EXPECT_EQ(Intake::clip(event)->sensitive, std::nullopt);
}

TEST(Intake, ImageCopy)
{
    const QByteArray png("\x89PNG fake bytes", 15);
    // This source app and concealed type would make text secret, but an image copy ignores both
    // and keeps its page.
    CopyEvent event{.image = png,
                    .imageSize = ImageSize{1280, 800},
                    .pasteboardTypes = {u"image/png"_s, u"org.nspasteboard.ConcealedType"_s},
                    .sourceApp = u"com.bitwarden.desktop"_s,
                    .sourceURL = u"https://example.org/pic"_s,
                    .at = at};
    std::optional<Clip> clip = Intake::clip(event);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->kind, ClipKind::Image);
    // The text is a label built from the pixel size, here 1280 by 800 joined with a multiplication
    // sign.
    EXPECT_EQ(clip->text, QStringLiteral("Image \u00B7 1280\u00D7800"));
    EXPECT_EQ(clip->contentHash, ContentHash::ofData(png));
    EXPECT_EQ(clip->aiState, AIState::Done);
    EXPECT_EQ(clip->sensitive, std::nullopt) << "image copies are never secret at intake";
    EXPECT_EQ(clip->sourceURL, QStringLiteral("https://example.org/pic"));

    // With no size and no bytes, the label drops to plain "Image" and the hash is the empty
    // digest.
    event.imageSize.reset();
    event.image = QByteArray();
    clip = Intake::clip(event);
    ASSERT_TRUE(clip) << "an empty image buffer still counts";
    EXPECT_EQ(clip->text, QStringLiteral("Image"));
    EXPECT_EQ(clip->contentHash, emptyHash);
}

TEST(Intake, FileCopy)
{
    // The file list wins over both image and text here, so "ignored" and the image bytes play no
    // part.
    CopyEvent event{.text = u"ignored"_s,
                    .image = QByteArray("png"),
                    .files = QStringList{u"/home/ann/a.txt"_s, u"/home/ann/b c.pdf"_s},
                    .sourceApp = u"org.gnome.Nautilus"_s,
                    .sourceURL = u"https://example.org"_s,
                    .at = at};
    std::optional<Clip> clip = Intake::clip(event);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->kind, ClipKind::File);
    // The text is the paths joined by newlines, and the hash is taken of that text, not of the
    // files' contents.
    EXPECT_EQ(clip->text, QStringLiteral("/home/ann/a.txt\n/home/ann/b c.pdf"));
    EXPECT_EQ(clip->contentHash, ContentHash::ofText(clip->text));
    EXPECT_EQ(clip->aiState, AIState::Done);
    EXPECT_EQ(clip->sourceApp, QStringLiteral("org.gnome.Nautilus"));
    // The file clip keeps its source app but carries no source page.
    EXPECT_EQ(clip->sourceURL, std::nullopt);

    event.files = QStringList();
    clip = Intake::clip(event);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->kind, ClipKind::Image) << "an empty file list counts as no files";
}

TEST(RichText, KeepsOnlyPartsThatFit)
{
    const QByteArray html("<b>x</b>");
    // An empty part counts as absent, so with no HTML either there is no rich text at all.
    EXPECT_EQ(RichText::make(QByteArray(), std::nullopt), std::nullopt);
    EXPECT_EQ(RichText::make(std::nullopt, std::nullopt), std::nullopt);

    // An oversized part is dropped on its own, and the other part is still kept.
    const auto tooLong = RichText::make(QByteArray(RichText::maxPartBytes + 1, 'r'), html);
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->rtf(), std::nullopt);
    EXPECT_EQ(tooLong->html(), html);

    // A part of exactly maxPartBytes is kept, so the bound is inclusive.
    const auto atLimit = RichText::make(QByteArray(RichText::maxPartBytes, 'r'), std::nullopt);
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->rtf()->size(), RichText::maxPartBytes);
}

} // namespace
