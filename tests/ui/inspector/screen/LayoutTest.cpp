/*
 * Checks the inspector's layout rules part by part, each in a fresh fixture with a desk and
 * recording hosts. Code folds at eighteen lines behind a fold button and stops at ten in compact.
 * Carriage returns are dropped, a narrow action row shows only symbols, and compact or
 * details-only shows no actions. Colour rows copy through perform, long text is paged by workers,
 * headline size follows length, and the repository card shows only for a clip that is not
 * sensitive. Links open through the opener, quiet title runs are coloured, stars show worth, file
 * paths start from home, and a Markdown first line may become the title.
 */
#include "InspectorFixture.h"
#include "InspectorHosts.h"
#include "base/TextBounds.h"
#include "common/Eventually.h"
#include "fakes/FakeUrlOpener.h"
#include "ui/cards/MarkdownBody.h"
#include "ui/cards/PagedDocument.h"
#include "ui/cards/PagedScrollArea.h"
#include "ui/inspector/ActionRow.h"
#include "ui/inspector/CodeBlock.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/Theme.h"
#include "ui/screenparts/SkillRepoBlock.h"

#include <QAbstractButton>
#include <QLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Numbered lines joined by the given break; numbered(2) is "let value1 = 1;" and "let value2 = 2;"
// with one break.
QString numbered(int count, const QString &lineBreak = QStringLiteral("\n"))
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines.append(QStringLiteral("let value%1 = %1;").arg(line));
    return lines.join(lineBreak);
}

class Layout : public testing::Test
{
protected:
    InspectorDesk desk;
    InspectorHosts hosts;
};

TEST_F(Layout, CodeFoldsPastEighteenLinesAndUnfoldsOnDemand)
{
    auto inspector = desk.inspect(clipOf(ClipKind::Code, numbered(19)), hosts.library());
    auto *code = inspector->findChild<CodeBlock *>();
    auto *fold = inspector->findChild<QAbstractButton *>(QStringLiteral("fold"));
    ASSERT_TRUE(code && fold);
    EXPECT_EQ(code->shownLines(), 18);
    EXPECT_EQ(fold->text(), QStringLiteral("Show all 19 lines"));
    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_EQ(code->shownLines(), 19);
    EXPECT_EQ(fold->text(), QStringLiteral("Show less"));

    // The same clip again keeps the listing open; another clip starts folded.
    Clip clip = inspector->clip().value();
    // A note change keeps the id, so the unfolded listing stays open.
    clip.note = QStringLiteral("synced");
    inspector->show(clip, hosts.library());
    EXPECT_TRUE(inspector->findChild<CodeBlock *>()->showsAll());
    // A new id makes it another clip, which starts folded again.
    clip.id = QUuid::createUuid();
    inspector->show(clip, hosts.library());
    EXPECT_FALSE(inspector->findChild<CodeBlock *>()->showsAll());
}

TEST_F(Layout, CompactCodeStopsAtTenLinesWithoutAControl)
{
    // Forty lines in the quick panel are capped at ten, and no fold button is made at all.
    auto inspector =
        desk.inspect(clipOf(ClipKind::Code, numbered(40)), InspectorHosts::quickPanel());
    EXPECT_EQ(inspector->findChild<CodeBlock *>()->shownLines(), 10);
    EXPECT_FALSE(inspector->findChild<QAbstractButton *>(QStringLiteral("fold")));
}

TEST_F(Layout, CarriageReturnsNeitherJoinLinesNorShow)
{
    auto inspector =
        desk.inspect(clipOf(ClipKind::Code, numbered(19, QStringLiteral("\r\n"))), hosts.library());
    auto *code = inspector->findChild<CodeBlock *>();
    // Joined with CRLF, the nineteen lines still count as nineteen, and the selected text keeps no
    // carriage return.
    EXPECT_EQ(code->lines().count(), 19);
    code->selectAll();
    EXPECT_FALSE(code->selectedText().contains(u'\r'));
}

TEST_F(Layout, NarrowActionRowShowsSymbolsAlone)
{
    Clip link = clipOf(ClipKind::Url, QStringLiteral("https://example.org/a/long/article"));
    link.collection = Collection::Read;
    auto inspector = desk.inspect(link, hosts.library());
    auto *row = inspector->findChild<ActionRow *>();
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->iconsOnly());
    // The narrow form's width hint plus 4 px is narrow enough that the row must switch to symbols;
    // back at 420 the labels return.
    inspector->resize(row->narrowForm()->sizeHint().width() + 4, inspector->height());
    // Lets the resize handling run before the row is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(row->iconsOnly());
    inspector->resize(420, inspector->height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(row->iconsOnly());
}

TEST_F(Layout, CompactAndDetailsOnlyHaveNoActions)
{
    const Clip link = clipOf(ClipKind::Url, QStringLiteral("https://example.org"));
    // Both keep the library callbacks, so the missing action row comes from the compact or
    // detailsOnly flag alone.
    ClipInspector::Options compact = hosts.library();
    compact.compact = true;
    ClipInspector::Options details = hosts.library();
    details.detailsOnly = true;
    for (const ClipInspector::Options &options : {compact, details})
        EXPECT_FALSE(desk.inspect(link, options)->findChild<ActionRow *>());
}

TEST_F(Layout, ColourRowsCopyThroughPerform)
{
    auto inspector =
        desk.inspect(clipOf(ClipKind::Color, QStringLiteral("#ff8000")), hosts.library());
    QAbstractButton *copyRgb = nullptr;
    // Finds the copy button by its tooltip; if several match, the last one wins.
    for (QAbstractButton *button : inspector->findChildren<QAbstractButton *>()) {
        if (button->toolTip() == u"Copy RGB")
            copyRgb = button;
    }
    ASSERT_TRUE(copyRgb);
    QTest::mouseClick(copyRgb, Qt::LeftButton);
    ASSERT_EQ(hosts.performed.size(), 1);
    // #ff8000 gives 0xff = 255, 0x80 = 128 and 0x00 = 0.
    EXPECT_EQ(hosts.performed.first(),
              ClipVerb::copyText(QStringLiteral("RGB"), QStringLiteral("rgb(255 128 0)")));

    // Without perform, none of the buttons has a tooltip starting with Copy.
    auto readOnly =
        desk.inspect(clipOf(ClipKind::Color, QStringLiteral("#ff8000")), InspectorHosts::gallery());
    for (QAbstractButton *button : readOnly->findChildren<QAbstractButton *>())
        EXPECT_FALSE(button->toolTip().startsWith(u"Copy")) << button->toolTip().toStdString();
}

TEST_F(Layout, ALongTextIsShownWholeAndTheColumnEndsWithIt)
{
    QStringList lines;
    for (int line = 1; line <= 13'001; ++line)
        lines.append(QStringLiteral("%1 the quick brown fox jumps over the lazy dog, then naps "
                                    "in the sun until the evening")
                         .arg(line, 5, 10, QChar(u'0')));
    const QString text = lines.join(u'\n');
    ASSERT_GT(text.size(), 1'000'000);
    Clip titled = clipOf(ClipKind::Text, text);
    titled.title = QStringLiteral("A long clip");
    // A titled text in its text box, the same text untitled as a headline, and a Markdown list
    // whose item markers mean the shown text is not the clip's text.
    const struct
    {
        const char *name;
        Clip clip;
        // Every character is in the pages as it is in the clip.
        bool verbatim;
    } cases[] = {
        {"the text box", titled, true},
        {"the headline", clipOf(ClipKind::Text, text), true},
        {"a Markdown block", clipOf(ClipKind::Markdown, u"Notes\n- "_s + lines.join(u"\n- "_s)),
         false},
    };
    for (const auto &test : cases) {
        // In a column as the library window's side holds it.
        PagedScrollArea column;
        // The paged column the inspector is placed in, 460 by 480.
        column.resize(460, 480);
        auto *inspector = new ClipInspector(desk.context);
        inspector->show(test.clip, hosts.library());
        column.setContent(inspector);
        column.show();
        auto *pages = inspector->findChild<PagedDocument *>();
        ASSERT_TRUE(pages) << test.name;
        // The first page is there at once; the others come from the workers.
        EXPECT_GT(pages->fullHeight(), 0) << test.name;
        EXPECT_FALSE(pages->isComplete()) << test.name;
        ASSERT_TRUE(eventually([&] { return pages->isComplete(); })) << test.name;
        EXPECT_GT(pages->pageCount(), 10) << test.name;
        // The last page must end with the clip's last line, so no text is lost across pages.
        EXPECT_TRUE(pages->page(pages->pageCount() - 1).toPlainText().endsWith(lines.last()))
            << test.name;
        if (test.verbatim) {
            pages->selectAll();
            EXPECT_EQ(pages->selectedText(), text) << test.name;
        }
        // The pages stand as their lines take, a page that goes on from another with the
        // space above its first block; the column's range is the rest of the inspector and
        // the whole text, of which the text shows a window no taller than the column.
        qreal tall = 0;
        // Adds each page's height plus, for every page after the first, the top margin of its
        // first block; the sum must match fullHeight within 3.
        for (qsizetype page = 0; page < pages->pageCount(); ++page)
            tall += pages->page(page).size().height() +
                    (page > 0 ? pages->page(page).begin().blockFormat().topMargin() : 0);
        EXPECT_NEAR(pages->fullHeight(), tall, 3) << test.name;
        // The text widget is as tall as the viewport, and the column's range is the inspector's
        // height for its width plus the part of the text the widget does not show.
        EXPECT_TRUE(eventually([&] {
            return pages->height() == column.viewport()->height() &&
                   column.contentHeight() == inspector->heightForWidth(column.viewport()->width()) +
                                                 pages->fullHeight() - pages->height();
        })) << test.name;
    }
}

TEST_F(Layout, HeadlineSizeFollowsItsLength)
{
    // The emoji takes two UTF-16 units, so short159 is 159 characters but 160 units long; the
    // second case adds one more character, and only the first keeps a headline larger than body
    // text.
    const QString short159 = QStringLiteral("😀") + QString(158, u'a');
    for (const auto &[text, large] :
         {std::pair{short159, true}, std::pair{short159 + u'b', false}}) {
        auto inspector = desk.inspect(clipOf(ClipKind::Text, text), hosts.library());
        auto *headline = inspector->findChild<InkLabel *>(QStringLiteral("headline"));
        ASSERT_TRUE(headline);
        EXPECT_EQ(headline->font().pointSizeF() > Theme::font(Theme::TextStyle::Body).pointSizeF(),
                  large);
    }
}

TEST_F(Layout, SkillRepositoryCardOnlyForAnOpenRepositoryClip)
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://github.com/ada/tools"));
    clip.skillRepo = SkillRepoRef{QStringLiteral("ada"), QStringLiteral("tools")};
    auto inspector = std::make_unique<ClipInspector>(desk.context);
    // A skills environment whose function returns no URL.
    inspector->setSkillsEnvironment({[] { return std::optional<QUrl>(); }, {}});
    inspector->show(clip, hosts.library());
    auto *card = inspector->findChild<SkillRepoBlock *>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->repo(), clip.skillRepo);
    // The same repository clip marked sensitive no longer gets the card.
    clip.sensitive = SensitiveReason::ApiKey;
    inspector->show(clip, hosts.library());
    EXPECT_FALSE(inspector->findChild<SkillRepoBlock *>());
}

// The first point of the widget over a link to the address.
std::optional<QPoint> pointOver(const DocumentWidget &document, const QUrl &address)
{
    // Scans every second pixel row by row, so the hit found is the topmost one, leftmost within
    // its row; gives nullopt if no link is hit.
    for (int y = 0; y < document.height(); y += 2) {
        for (int x = 0; x < document.width(); x += 2) {
            if (document.linkAt(QPointF(x, y)) == address)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

TEST_F(Layout, LinksInTheTextOpenThroughTheHostsOpener)
{
    const QUrl page(QStringLiteral("https://example.org/a"));
    const Clip clip =
        clipOf(ClipKind::Markdown,
               QStringLiteral("# Links\n\nSee [the page](%1) first.").arg(page.toString()));
    FakeUrlOpener opener;
    auto inspector = std::make_unique<ClipInspector>(desk.context);
    inspector->setUrlOpener(&opener);
    inspector->resize(420, 400);
    inspector->show(clip, hosts.library());
    inspector->QWidget::show();
    QCoreApplication::processEvents();
    auto *body = inspector->findChild<MarkdownBody *>();
    ASSERT_TRUE(body);
    const std::optional<QPoint> point = pointOver(*body, page);
    ASSERT_TRUE(point);
    // A click on the link must reach the fake opener and never the host's perform.
    QTest::mouseClick(body, Qt::LeftButton, {}, *point);
    EXPECT_EQ(opener.launched, QList<QUrl>{page});
    EXPECT_TRUE(hosts.performed.isEmpty());
}

// The colour a rich label draws the character at a position in.
QColor colourAt(const QLabel &label, int position)
{
    // Parses the label's HTML again to read the format at a position.
    QTextDocument document;
    document.setHtml(label.text());
    QTextCursor cursor(&document);
    // A cursor's char format is that of the character before it, so position + 1 reads the
    // character at position.
    cursor.setPosition(position + 1);
    const QBrush brush = cursor.charFormat().foreground();
    // No brush means the run inherits the label's text colour.
    return brush.style() == Qt::NoBrush ? label.palette().color(QPalette::WindowText)
                                        : brush.color();
}

TEST_F(Layout, QuietPartsRunTogetherWithTheirText)
{
    Clip repository = clipOf(ClipKind::Url, QStringLiteral("https://github.com/ada/tools"));
    repository.skillRepo = SkillRepoRef{QStringLiteral("ada"), QStringLiteral("tools")};
    struct Case
    {
        Clip clip;
        ClipInspector::Options options;
        QString label;
        QString quiet;
        DynamicColor quietColour;
    };
    // In the quick panel, the owner prefix of a repository title is drawn in ink2 while the rest
    // uses ink.
    const Case cases[] = {
        {repository, InspectorHosts::quickPanel(), QStringLiteral("title"), QStringLiteral("ada/"),
         Theme::ink2},
    };
    for (const Case &sample : cases) {
        auto inspector = desk.inspect(sample.clip, sample.options);
        auto *label = inspector->findChild<InkLabel *>(sample.label);
        ASSERT_TRUE(label) << sample.label.toStdString();
        QTextDocument shown;
        shown.setHtml(label->text());
        const int quiet = int(shown.toPlainText().indexOf(sample.quiet));
        ASSERT_GE(quiet, 0) << shown.toPlainText().toStdString();
        const QColor ink = Theme::ink.resolve(label);
        // characterCount includes the closing paragraph separator, so the last position is
        // skipped.
        for (int position = 0; position < shown.characterCount() - 1; ++position) {
            const bool inRun = position >= quiet && position < quiet + sample.quiet.size();
            // As 8-bit values: the rich text keeps 8 bits of alpha.
            EXPECT_EQ(colourAt(*label, position).rgba(),
                      (inRun ? sample.quietColour.resolve(label) : ink).rgba())
                << sample.label.toStdString() << " at " << position;
        }
    }
}

// Worth: star symbols, orange up to the value and faded after it, then the reason, quieter.
TEST_F(Layout, WorthShowsOrangeStarsUpToTheValueThenTheReason)
{
    Clip worthy = clipOf(ClipKind::Text, QStringLiteral("A note worth keeping"));
    worthy.readingValue = 3;
    worthy.readingReason = QStringLiteral("Dense");
    auto inspector = desk.inspect(worthy, InspectorHosts::gallery());
    auto *worth = inspector->findChild<QWidget *>(QStringLiteral("worth"));
    ASSERT_TRUE(worth);
    EXPECT_EQ(worth->accessibleName(), QStringLiteral("3 of 5 stars. Dense"));
    auto *reason = worth->findChild<InkLabel *>();
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->fullText(), QStringLiteral("Dense"));
    EXPECT_EQ(reason->palette().color(QPalette::WindowText), Theme::secondary.resolve(reason));

    // Each fifth of the stars' run holds one star: orange pixels in the first three only.
    const QImage shot = worth->grab().toImage();
    // The stars take the width left of the reason label, split into five equal slices: a width of
    // 100 gives slices 0–19, 20–39 and so on.
    const int starsWidth = reason->x();
    const QColor orange = Theme::Platform::orange.resolve(worth);
    for (int star = 0; star < 5; ++star) {
        int orangePixels = 0;
        for (int x = star * starsWidth / 5; x < (star + 1) * starsWidth / 5; ++x) {
            for (int y = 0; y < shot.height(); ++y) {
                const QColor pixel = shot.pixelColor(x, y);
                // A pixel counts as orange if each channel is within 30 of the theme's orange.
                orangePixels += std::abs(pixel.red() - orange.red()) < 30 &&
                                std::abs(pixel.green() - orange.green()) < 30 &&
                                std::abs(pixel.blue() - orange.blue()) < 30;
            }
        }
        if (star < 3)
            EXPECT_GT(orangePixels, 4) << "star " << star + 1;
        else
            EXPECT_EQ(orangePixels, 0) << "star " << star + 1;
    }
}

TEST_F(Layout, FilesAreWrittenFromTheUsersHome)
{
    // The blank middle line gives no label, so exactly two paths are expected, the home one
    // written from ~.
    auto inspector = desk.inspect(
        clipOf(ClipKind::File, QStringLiteral("/home/ada/Documents/report.pdf\n\n/tmp/data.csv")),
        InspectorHosts::gallery());
    QStringList shown;
    for (const InkLabel *label : inspector->findChildren<InkLabel *>()) {
        if (label->fullText().contains(u'/'))
            shown.append(label->fullText());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("~/Documents/report.pdf"),
                                  QStringLiteral("/tmp/data.csv")}));
}

// The title above a Markdown clip is its first line. A plain first line is not repeated in
// the body; a first heading or item is content, and the body keeps it.
TEST_F(Layout, MarkdownBodyLeavesOutOnlyAPlainFirstLine)
{
    // Only the plain first line is left out of the body; a heading, list item or quote stays, and
    // the title always shows the first line's text.
    const struct
    {
        const char *text;
        const char *first;
        bool inBody;
    } cases[] = {
        {"Launch list\n\n- Write the notes", "Launch list", false},
        {"# Launch list\n\n- Write the notes", "Launch list", true},
        {"- Pack the tent\n- Write the notes", "Pack the tent", true},
        {"> Ship on Friday\n- Write the notes", "Ship on Friday", true},
    };
    for (const auto &sample : cases) {
        const Clip clip = clipOf(ClipKind::Markdown, QString::fromUtf8(sample.text));
        for (const InspectorHosts::Host &host : hosts.all()) {
            // Hosts with detailsOnly are skipped.
            if (host.options.detailsOnly)
                continue;
            auto inspector = desk.inspect(clip, host.options);
            auto *body = inspector->findChild<MarkdownBody *>();
            ASSERT_TRUE(body) << host.name.toStdString();
            const QString shown = body->document().toPlainText();
            EXPECT_EQ(shown.contains(QString::fromUtf8(sample.first)), sample.inBody)
                << sample.text << " in " << host.name.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("Write the notes")));
            auto *title = inspector->findChild<InkLabel *>(QStringLiteral("title"));
            ASSERT_TRUE(title) << host.name.toStdString();
            EXPECT_EQ(title->fullText(), QString::fromUtf8(sample.first));
        }
    }
}

} // namespace
