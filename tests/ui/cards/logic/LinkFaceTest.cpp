/*
 * Checks LinkFace, which turns a link clip into a record of the variant to draw (picture,
 * document, reading or plain) with its styled texts. Also checks SkillRepoFace, the card for a
 * link to a skills repository. A fixture owns a temporary folder whose images subfolder holds one
 * picture. Every record is built through FaceInput with the fixed display context and clock, so
 * ages read relative to CardSamples::now.
 */
#include "ui/cards/LinkFace.h"

#include "CardSamples.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/SkillRepoFace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LinkFaceTest : public testing::Test
{
protected:
    // Writes pic.png so library picture addresses point at an existing file. A failure here stops
    // the test before any record is built.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(images));
        QFile file(images + QStringLiteral("/pic.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }

    // Passes the images folder so library picture addresses are checked against it. The word is
    // the search word whose matches get marked.
    LinkFace::Record face(const Clip &clip, CardTab tab = CardTab::none(),
                          const QString &word = {}) const
    {
        return LinkFace::record(
            FaceInput(clip, CardSamples::now(), tab, word, display.context, images));
    }

    QString picture() const
    {
        return QUrl::fromLocalFile(images + QStringLiteral("/pic.png")).toString();
    }

    // Declared before images, which is built from it. Members are initialised in declaration
    // order, so swapping the two would read an unset root. QTemporaryDir removes the folder when
    // the fixture ends.
    QTemporaryDir root;
    QString images = root.filePath(QStringLiteral("images"));
    CardSamples::Display display;
};

// Applies the optional change after the defaults from CardSamples::clip, so each case states only
// what differs.
Clip link(const QString &text, const std::function<void(Clip &)> &change = {})
{
    Clip clip = CardSamples::clip(ClipKind::Url, text);
    if (change)
        change(clip);
    return clip;
}

// The order runs picture, document, Read shelf, plain. A PDF on the Read shelf with a drawable
// picture is a picture, and without one it is a document. The user's Ideas beats the server's
// Read. A picture address that cannot be drawn falls through to the next variant.
TEST_F(LinkFaceTest, ChoosesPictureThenDocumentThenReadShelfThenPlain)
{
    const QString page = QStringLiteral("https://example.com/page");
    const QString pdf = QStringLiteral("https://example.com/files/Annual%20Report.PDF");
    struct Case
    {
        const char *name;
        Clip clip;
        LinkFace::Variant variant;
    };
    const Case cases[] = {
        {"an unfiled page", link(page), LinkFace::Variant::Plain},
        {"a page on the ideas shelf", link(page, [](Clip &c) { c.collection = Collection::Ideas; }),
         LinkFace::Variant::Plain},
        {"a page on the read shelf", link(page, [](Clip &c) { c.collection = Collection::Read; }),
         LinkFace::Variant::Reading},
        {"the user's shelf over the server's",
         link(page,
              [](Clip &c) {
                  c.collection = Collection::Read;
                  c.userCollection = Collection::Ideas;
              }),
         LinkFace::Variant::Plain},
        {"a document on the read shelf",
         link(pdf, [](Clip &c) { c.userCollection = Collection::Read; }),
         LinkFace::Variant::Document},
        {"a document named on the second line only", link(page + QStringLiteral("\n") + pdf),
         LinkFace::Variant::Plain},
        {"a picture on the read shelf",
         link(pdf,
              [this](Clip &c) {
                  c.collection = Collection::Read;
                  c.imageURL = picture();
              }),
         LinkFace::Variant::Picture},
        {"a web picture", link(page, [](Clip &c) { c.imageURL = u"https://cdn.example/a.jpg"_s; }),
         LinkFace::Variant::Picture},
        {"an ftp picture", link(page, [](Clip &c) { c.imageURL = u"ftp://cdn.example/a.jpg"_s; }),
         LinkFace::Variant::Plain},
        {"a missing library picture",
         link(page,
              [this](Clip &c) {
                  c.imageURL = QUrl::fromLocalFile(images + u"/gone.png"_s).toString();
              }),
         LinkFace::Variant::Plain},
        {"a picture outside the images folder",
         link(page,
              [this](Clip &c) {
                  c.imageURL = QUrl::fromLocalFile(root.path() + u"/pic.png"_s).toString();
              }),
         LinkFace::Variant::Plain},
    };
    for (const Case &c : cases)
        EXPECT_EQ(face(c.clip).variant, c.variant) << c.name;
}

TEST_F(LinkFaceTest, AnUnfiledPageShowsItsBareAddressHostAndTime)
{
    const LinkFace::Record record = face(link(u"https://www.example.com/page"_s));
    EXPECT_EQ(record.title.text(), u"example.com/page"_s);
    EXPECT_EQ(record.title.font, CardFont::cardTitle()) << "a bare address keeps the title weight";
    EXPECT_EQ(record.title.maxLines, 2);
    EXPECT_EQ(record.source.text(), u"example.com"_s);
    EXPECT_TRUE(record.summary.isEmpty());
    EXPECT_EQ(CardSamples::lineText(record.foot.line), u"example.com"_s);
    EXPECT_EQ(record.foot.trailing.text(), u"5 min"_s);
}

TEST_F(LinkFaceTest, APlainCardShowsTheSummaryAndMarksTheSearchWord)
{
    const Clip clip = link(u"https://example.com/p"_s, [](Clip &c) {
        c.title = u"Rust ownership"_s;
        c.summary = u"How rust moves values"_s;
        c.site = u"Rust Blog"_s;
        c.tags = {u"rust"_s};
        c.collection = Collection::Code;
    });
    // The word "RUST" matches regardless of case: at 0 in "Rust ownership" and at 4 in "How rust
    // moves values", four letters each time. The source line is not marked.
    const LinkFace::Record record = face(clip, CardTab::onShelf(Collection::Code), u"RUST"_s);
    EXPECT_EQ(record.source.text(), u"Rust Blog"_s);
    EXPECT_EQ(record.summary.text(), u"How rust moves values"_s);
    EXPECT_EQ(record.summary.maxLines, 3);
    EXPECT_EQ(record.title.marks, (QList<TextRange>{{0, 4}}));
    EXPECT_EQ(record.summary.marks, (QList<TextRange>{{4, 4}}));
    EXPECT_TRUE(record.source.marks.isEmpty());
    // The foot joins the tab's shelf, the site and the first tag with middle dots.
    EXPECT_EQ(CardSamples::lineText(record.foot.line), u"Code · Rust Blog · rust"_s);
}

TEST_F(LinkFaceTest, ADocumentCardNamesTheFileAndItsHost)
{
    const LinkFace::Record record =
        face(link(u"https://www.files.www.example.com/Annual%20Report.PDF"_s), CardTab::none(),
             u"report"_s);
    EXPECT_EQ(record.variant, LinkFace::Variant::Document);
    EXPECT_EQ(record.ext, u"pdf"_s);
    EXPECT_EQ(record.title.text(), u"Annual Report.PDF"_s);
    EXPECT_EQ(record.title.marks, (QList<TextRange>{{7, 6}}));
    EXPECT_EQ(record.host.text(), u"files.example.com"_s);
    EXPECT_EQ(record.foot.trailing.text(), u"5 min"_s);
}

TEST_F(LinkFaceTest, AReadingCardShowsStarsAndReasonOnlyWithAValue)
{
    Clip clip = link(u"https://example.com/essay"_s, [](Clip &c) {
        c.collection = Collection::Read;
        c.title = u"An essay"_s;
        c.readingMinutes = 12;
        c.readingReason = u"Clear and short"_s;
    });
    // Without a reading value there are no stars and no reason, even though readingReason is set.
    // The foot names the shelf only because the card sits on the Read tab. The unread dot shows
    // while readAt is unset.
    LinkFace::Record record = face(clip, CardTab::onShelf(Collection::Read));
    EXPECT_EQ(record.title.font, CardFont::readTitle());
    EXPECT_EQ(record.stars, std::nullopt);
    EXPECT_TRUE(record.reason.isEmpty());
    EXPECT_EQ(CardSamples::lineText(record.foot.line), u"Read · 12 min"_s);
    EXPECT_EQ(CardSamples::lineText(face(clip).foot.line), u"12 min"_s)
        << "a card without a tab names no shelf";
    EXPECT_TRUE(record.foot.unreadDot);

    // Setting a value brings four stars and the reason, and marking the clip read clears the dot.
    // Dropping the minutes leaves only the shelf word in the foot.
    clip.readingValue = 4;
    clip.readAt = CardSamples::now();
    clip.readingMinutes.reset();
    record = face(clip, CardTab::onShelf(Collection::Read));
    EXPECT_EQ(record.stars, 4);
    EXPECT_EQ(record.reason.text(), u"Clear and short"_s);
    EXPECT_EQ(record.reason.maxLines, 0) << "the reason takes all the lines it needs";
    EXPECT_EQ(CardSamples::lineText(record.foot.line), u"Read"_s);
    EXPECT_FALSE(record.foot.unreadDot);
}

TEST_F(LinkFaceTest, APictureCardCarriesTheShelfLineOrTheReadingLine)
{
    Clip clip = link(u"https://example.com/p"_s, [](Clip &c) {
        c.imageURL = u"https://cdn.example/a.jpg"_s;
        c.site = u"Example"_s;
        c.userTags = QStringList{u"recipes"_s};
        c.collection = Collection::Tools;
    });
    // The shelf line puts the user tag "recipes" after the site. It loses its leading shelf word
    // when the card has no tab.
    LinkFace::Record record = face(clip, CardTab::onShelf(Collection::Tools));
    EXPECT_EQ(record.picture, QUrl(u"https://cdn.example/a.jpg"_s));
    EXPECT_FALSE(record.readingLine.has_value());
    EXPECT_EQ(CardSamples::lineText(record.shelfLine), u"Tools · Example · recipes"_s);
    EXPECT_EQ(CardSamples::lineText(face(clip).shelfLine), u"Example · recipes"_s);

    // On the Read shelf, a reading line with stars, minutes and the unread state replaces the
    // shelf line. Its word is empty without a tab and reads Read on the Read tab.
    clip.collection = Collection::Read;
    clip.readingValue = 3;
    clip.readingMinutes = 7;
    record = face(clip);
    ASSERT_TRUE(record.readingLine);
    EXPECT_TRUE(record.readingLine->word.isEmpty()) << "a card without a tab names no shelf";
    EXPECT_EQ(record.readingLine->stars, 3);
    EXPECT_EQ(record.readingLine->minutes.text(), u"7 min"_s);
    EXPECT_TRUE(record.readingLine->unread);
    EXPECT_EQ(
        CardSamples::lineText(face(clip, CardTab::onShelf(Collection::Read)).readingLine->word),
        u"Read"_s);
}

// Reuses the link fixture's folder and display. repo() always sets skillRepo to acme/tools and
// searches for "too", so the name "tools" is marked from 0, three letters long, while "acme/"
// stays plain.
class SkillRepoFaceTest : public LinkFaceTest
{
protected:
    SkillRepoFace::Record repo(const std::function<void(Clip &)> &change,
                               CardTab tab = CardTab::onShelf(Collection::Skills)) const
    {
        Clip clip = link(u"https://github.com/acme/tools"_s, change);
        clip.skillRepo = SkillRepoRef{u"acme"_s, u"tools"_s};
        return SkillRepoFace::record(
            FaceInput(clip, CardSamples::now(), tab, u"too"_s, display.context, images));
    }
};

TEST_F(SkillRepoFaceTest, ReadsOwnerSlashNameOverWhatTheRepositoryIs)
{
    SkillRepoFace::Record record = repo({});
    EXPECT_EQ(record.owner.text(), u"acme/"_s);
    EXPECT_EQ(record.name.text(), u"tools"_s);
    EXPECT_EQ(record.name.marks, (QList<TextRange>{{0, 3}}));
    EXPECT_TRUE(record.owner.marks.isEmpty());
    // With no summary, the shelf line reads the repository kind after the shelf word.
    EXPECT_EQ(CardSamples::lineText(record.shelfLine), u"Skills · Agent Skills repository"_s);
    EXPECT_EQ(record.pill.text(), u"Install…"_s);
    EXPECT_EQ(record.picture, std::nullopt);

    // A summary replaces the repository kind. Without a tab, the shelf word and its separator go,
    // leaving the summary alone.
    record = repo([](Clip &c) { c.summary = u"Release helpers"_s; }, CardTab::none());
    EXPECT_EQ(CardSamples::lineText(record.shelfLine), u"Release helpers"_s);
    // An empty summary is still a summary: the separator stays, with nothing after it.
    const auto emptySummary = [](Clip &c) { c.summary = QString(); };
    EXPECT_EQ(CardSamples::lineText(repo(emptySummary).shelfLine), u"Skills · "_s);
    EXPECT_EQ(CardSamples::lineText(repo(emptySummary, CardTab::none()).shelfLine), QString());
}

TEST_F(SkillRepoFaceTest, ShowsAPictureOnlyWhenTheCardMayDrawOne)
{
    // A library picture is passed through as its file URL, and a missing file gives no picture.
    EXPECT_EQ(repo([this](Clip &c) { c.imageURL = picture(); }).picture, QUrl(picture()));
    EXPECT_EQ(repo([this](Clip &c) {
                  c.imageURL = QUrl::fromLocalFile(images + u"/missing.png"_s).toString();
              }).picture,
              std::nullopt);
}

} // namespace
