/*
 * Checks the faces for images, files and colours. A fixture writes shot.png in an images folder
 * and builds each record through FaceInput with the fixed clock and display context. Images go
 * from a stated size and a drawable address to a layout and captions. Files go from a list of
 * paths to a title and folder, and colours from their text to a code and swatch.
 */
#include "CardSamples.h"
#include "ui/cards/ColourFace.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FileFace.h"
#include "ui/cards/ImageFace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MediaFaceTest : public testing::Test
{
protected:
    // Gives library addresses a real file to find.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(images));
        QFile file(images + u"/shot.png"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }

    FaceInput input(const Clip &clip, CardTab tab = CardTab::none(), const QString &word = {}) const
    {
        return FaceInput(clip, CardSamples::now(), tab, word, display.context, images);
    }

    Clip image(const QString &text, const std::optional<QString> &address) const
    {
        Clip clip = CardSamples::clip(ClipKind::Image, text);
        clip.imageURL = address;
        return clip;
    }

    QString shot() const { return QUrl::fromLocalFile(images + u"/shot.png"_s).toString(); }

    QTemporaryDir root;
    // Initialised from root, which is declared before it.
    QString images = root.filePath(u"images"_s);
    CardSamples::Display display;
};

// Wide needs the width strictly above the height: 1200×800 is wide, while a square or unknown size
// is full. Without a drawable picture, the layout is NoPicture whatever the size.
TEST_F(MediaFaceTest, AnImageIsWideOnlyWhenItsStatedSizeIsWiderThanTall)
{
    using Layout = ImageFace::Layout;
    struct Case
    {
        std::optional<QSize> size;
        bool picture;
        Layout layout;
    };
    const Case cases[] = {
        {QSize(1200, 800), true, Layout::Wide},       {QSize(800, 1200), true, Layout::Full},
        {QSize(800, 800), true, Layout::Full},        {std::nullopt, true, Layout::Full},
        {QSize(1200, 800), false, Layout::NoPicture}, {std::nullopt, false, Layout::NoPicture},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageFace::layoutOf(c.size, c.picture), c.layout);
}

TEST_F(MediaFaceTest, ImageRecordsFollowTheAddressAndTheText)
{
    using Layout = ImageFace::Layout;
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QString> address;
        Layout layout;
    };
    // The size comes from the text after "Image · ", so "1200×800" gives Wide. Any address the
    // card may not draw (missing, ftp, a look-alike scheme or outside the folder) gives NoPicture.
    const Case cases[] = {
        {"a wide library picture", u"Image · 1200×800"_s, shot(), Layout::Wide},
        {"a wide web picture", u"Image · 1200×800"_s, u"https://cdn.example/a.png"_s, Layout::Wide},
        {"a tall picture", u"Image · 800×1200"_s, shot(), Layout::Full},
        {"no size", u"Image"_s, shot(), Layout::Full},
        {"a missing file", u"Image · 1200×800"_s,
         QUrl::fromLocalFile(images + u"/gone.png"_s).toString(), Layout::NoPicture},
        {"an ftp address", u"Image · 1200×800"_s, u"ftp://cdn.example/a.png"_s, Layout::NoPicture},
        {"a look-alike scheme", u"Image · 1200×800"_s, u"httpx://cdn.example/a.png"_s,
         Layout::NoPicture},
        {"a file outside the images folder", u"Image · 1200×800"_s,
         QUrl::fromLocalFile(root.filePath(u"shot.png"_s)).toString(), Layout::NoPicture},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageFace::record(input(image(c.text, c.address))).layout, c.layout) << c.name;
}

TEST_F(MediaFaceTest, AWidePictureIsCaptionedWithItsShelfAndSize)
{
    Clip clip = image(u"Image · 1200×800"_s, shot());
    clip.title = u"Sales dashboard"_s;
    // On the Reference tab, the caption starts with the shelf, followed by a kind word and the
    // size with spaces around ×. With no tab, the shelf word drops.
    const ImageFace::Record record =
        ImageFace::record(input(clip, CardTab::onShelf(Collection::Reference), u"sales"_s));
    EXPECT_EQ(record.title.text(), u"Sales dashboard"_s);
    EXPECT_EQ(record.title.marks, (QList<TextRange>{{0, 5}}));
    EXPECT_EQ(CardSamples::lineText(record.caption), u"Reference · Screenshot · 1200 × 800"_s);
    EXPECT_EQ(CardSamples::lineText(ImageFace::record(input(clip)).caption),
              u"Screenshot · 1200 × 800"_s);
}

TEST_F(MediaFaceTest, AFullPictureShowsTheRecognisedTextOnAChip)
{
    // Text after the first blank line is the recognised text, trimmed at both ends, so "  Invoice
    // 42\nTotal 9 " becomes "Invoice 42\nTotal 9". It fills one chip line under the tab's shelf
    // word and stays unmarked, even though "invoice" is the search word.
    const ImageFace::Record withText =
        ImageFace::record(input(image(u"Image · 800×1200\n\n  Invoice 42\nTotal 9 \n"_s, shot()),
                                CardTab::onShelf(Collection::Shop), u"invoice"_s));
    EXPECT_TRUE(withText.chip);
    EXPECT_EQ(withText.chipWord.text(), u"Shopping"_s);
    EXPECT_EQ(withText.chipLabel.text(), u"Text"_s);
    EXPECT_EQ(withText.chipText.text(), u"Invoice 42\nTotal 9"_s);
    EXPECT_EQ(withText.chipText.maxLines, 1);
    EXPECT_TRUE(withText.chipText.marks.isEmpty()) << "the recognised text is not marked";

    // Without recognised text or a tab there is no chip. A tab alone still shows the chip, with an
    // empty label.
    const ImageFace::Record plain = ImageFace::record(input(image(u"Image · 800×1200"_s, shot())));
    EXPECT_FALSE(plain.chip);
    const ImageFace::Record shelved =
        ImageFace::record(input(image(u"Image"_s, shot()), CardTab::onShelf(Collection::Ideas)));
    EXPECT_TRUE(shelved.chip);
    EXPECT_TRUE(shelved.chipLabel.isEmpty());
}

TEST_F(MediaFaceTest, RecognisedTextFollowsTheFirstBlankLine)
{
    // Everything after the first blank line is kept, inner blank lines included. No blank line, or
    // only whitespace after it, gives empty text.
    EXPECT_EQ(ImageFace::recognisedText(u"Image · 1×1\n\nA\n\nB"_s), u"A\n\nB"_s);
    EXPECT_EQ(ImageFace::recognisedText(u"Image · 1×1\nA"_s), QString());
    EXPECT_EQ(ImageFace::recognisedText(u"Image\n\n \n"_s), QString());
}

TEST_F(MediaFaceTest, WithoutAPictureTheTitleStandsOverTheFoot)
{
    // Without an address, the title falls back to "Image", the kind's word at the normal title
    // font, and the foot shows the age.
    const ImageFace::Record record =
        ImageFace::record(input(image(u"Image · 1200×800"_s, std::nullopt)));
    EXPECT_EQ(record.title.text(), u"Image"_s);
    EXPECT_EQ(record.title.font, CardFont::cardTitle()) << "the kind's word keeps the title weight";
    EXPECT_EQ(record.foot.trailing.text(), u"5 min"_s);
}

TEST_F(MediaFaceTest, AFileCardNamesTheFilesAndTheirFolder)
{
    // Leading blank lines are skipped, so a.pdf is the first path and the title counts the other
    // two. The search "A.PDF" marks the five letters of a.pdf. The folder shows with /home/ada,
    // the display's home, as ~.
    Clip clip = CardSamples::clip(
        ClipKind::File,
        u"\n/home/ada/Documents/a.pdf\n/home/ada/Documents/b.txt\n/home/ada/c.png"_s);
    FileFace::Record record = FileFace::record(input(clip, CardTab::none(), u"A.PDF"_s));
    EXPECT_EQ(record.path, u"/home/ada/Documents/a.pdf"_s);
    EXPECT_EQ(record.title.text(), u"a.pdf + 2 more"_s);
    EXPECT_EQ(record.title.marks, (QList<TextRange>{{0, 5}}));
    EXPECT_EQ(record.detail.text(), u"~/Documents"_s);
    EXPECT_EQ(record.foot.trailing.text(), u"Copy as file"_s) << "the cards' hosts only copy";

    // A throwaway file shows no folder, and a single path gives just its name. firstPath skips
    // \r\n blank lines and returns empty for empty text.
    clip.tier = Tier::Ephemeral;
    EXPECT_TRUE(FileFace::record(input(clip)).detail.isEmpty());
    clip.text = u"/tmp/one.zip"_s;
    EXPECT_EQ(FileFace::record(input(clip)).title.text(), u"one.zip"_s);
    EXPECT_EQ(FileFace::firstPath(u"\r\n\r\n/x/y\r\n/z"_s), u"/x/y"_s);
    EXPECT_EQ(FileFace::firstPath(QString()), QString());
}

TEST_F(MediaFaceTest, AColourShowsItsSwatchAndSixDigitCode)
{
    struct Case
    {
        QString text;
        QString code;
        QColor swatch;
    };
    // An eight-digit code drops its alpha from the shown code, but the swatch keeps it. Text that
    // is not a colour is shown as written over the platform gray.
    const Case cases[] = {
        {u"#ff8000"_s, u"#FF8000"_s, QColor::fromRgbF(1, 128 / 255.f, 0)},
        {u"#FF800080"_s, u"#FF8000"_s, QColor::fromRgbF(1, 128 / 255.f, 0, 128 / 255.f)},
        {u"rgb(300, 0, 0)"_s, u"#12C0000"_s, QColor::fromRgbF(1, 0, 0)},
        {u"not a colour"_s, u"not a colour"_s, Theme::Platform::gray.resolve(Appearance::Light)},
    };
    for (const Case &c : cases) {
        const ColourFace::Record record =
            ColourFace::record(input(CardSamples::clip(ClipKind::Color, c.text)));
        EXPECT_EQ(record.code.text(), c.code) << c.text.toStdString();
        EXPECT_EQ(ColourFace::swatchColour(record.colour, Appearance::Light).rgba(),
                  c.swatch.rgba())
            << c.text.toStdString();
    }
}

TEST_F(MediaFaceTest, AColoursStripNamesItsShelfAndAThrowawayClip)
{
    // The trailing strip expects whatever the display's names give for the source app, or empty. A
    // throwaway clip reads "Throwaway · 30 days" instead, after the shelf word when the card is on
    // a tab.
    Clip clip = CardSamples::clip(ClipKind::Color, u"#336699"_s);
    clip.sourceApp = u"org.inkscape.Inkscape"_s;
    EXPECT_EQ(CardSamples::lineText(ColourFace::record(input(clip)).trailing),
              display.names.of(clip.sourceApp).value_or(QString()));
    clip.tier = Tier::Ephemeral;
    EXPECT_EQ(CardSamples::lineText(ColourFace::record(input(clip)).trailing),
              u"Throwaway · 30 days"_s);
    EXPECT_EQ(CardSamples::lineText(
                  ColourFace::record(input(clip, CardTab::onShelf(Collection::Code))).trailing),
              u"Code · Throwaway · 30 days"_s);
}

} // namespace
