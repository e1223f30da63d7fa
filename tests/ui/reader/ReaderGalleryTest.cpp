/*
 * Opens a ReaderWindow on a clip from a test library, with the article handed over as an already
 * finished future. It checks how the reader draws, sets the article again and is read. The gallery
 * draws one article in the light and the dark appearance, saves a picture of each and checks the
 * fonts. Other tests change the palette or the width while reading and expect the place read and
 * the selection to be kept. Others drive the page by drag, keys and Tab, and through a very long
 * article. LongArticleWindow gives most tests the same window, and they wait on its setAtItsWidth
 * before acting.
 */
#include "common/DrawnPicture.h"
#include "common/WidgetFaces.h"
#include "library/LibraryTestSupport.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/reader/ArticleBody.h"
#include "ui/reader/ArticleReader.h"
#include "ui/reader/ReaderWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// One piece of every kind the reader sets: headings, emphasis, a link, inline code, a bulleted
// list, a quote, a numbered list whose numbers reach two digits, a code block, a picture, a rule
// and struck text. Repeated six times it holds six links, which the Tab test counts on.
const QString article = QStringLiteral(
    "# The common kestrel\n\n"
    "The kestrel is a small falcon that **hovers** into the wind, its tail fanned and its head "
    "perfectly still, before it drops on a vole. See the [survey](https://example.com/survey) "
    "for the counts of `2024`.\n\n"
    "## Where it hunts\n\n"
    "- verges of motorways\n- rough grassland\n- the edges of open fields\n\n"
    "> It hangs on the wind as if on a thread.\n\n"
    "1. spring: pairs form\n2. summer: four to six eggs\n3. three\n4. four\n5. five\n6. six\n"
    "7. seven\n8. eight\n9. nine: the last one-digit number\n10. ten: lined up with nine\n\n"
    "```\nfor (auto &bird : survey)\n    count(bird);\n```\n\n"
    "![A kestrel hovering](https://example.com/kestrel.png)\n\n---\n\n"
    "Numbers fell sharply after 1970 and have ~~recovered~~ only partly recovered since.");

// Runs each test once in the light appearance and once in the dark one.
class ReaderGallery : public testing::TestWithParam<Appearance>
{};

TEST_P(ReaderGallery, DrawsAnArticle)
{
    const Appearance appearance = GetParam();
    const QPalette previous = QApplication::palette();
    // The palette is set before the window is made and put back at the end.
    QApplication::setPalette(ThemeAppearance::palette(appearance));
    ModelFixture library;
    Clip clip{.id = QUuid::createUuid(),
              .createdAt = library.clock->now(),
              .kind = ClipKind::Url,
              .text = QStringLiteral("https://www.example.com/birds/kestrel"),
              .contentHash = QStringLiteral("gallery")};
    clip.readingValue = 4;
    clip.readingReason = QStringLiteral("A clear field guide");
    clip.summary = QStringLiteral("How the kestrel hunts, where it nests, and why it declined.");
    clip.keyPoints = QStringList{QStringLiteral("Hovers into the wind to hunt voles."),
                                 QStringLiteral("Numbers fell sharply after 1970.")};
    clip = library.store->ingest(clip);
    ReaderEnvironment environment{.apiBase = QUrl(QStringLiteral("http://127.0.0.1:9")),
                                  .clock = *library.clock};
    // The article comes from this lambda as a finished future, rather than being fetched.
    environment.article = [](const APIClient &, const QUuid &) {
        return QtFuture::makeReadyFuture(Article{.markdown = article,
                                                 .title = QStringLiteral("The common kestrel"),
                                                 .byline = QStringLiteral("Ann Moss"),
                                                 .minutes = 4});
    };
    ReaderWindow window(*library.store, library.model->edits(), clip, environment);
    window.resize(720, 1500);
    window.show();
    ASSERT_TRUE(eventually([&] { return window.reader()->isSet(); }));
    // Once the article is set, pending events run so that the grab shows the settled window.
    QCoreApplication::processEvents();
    const QString name =
        appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    // The folder may not exist yet. The picture goes into it as article-light.png or
    // article-dark.png.
    QDir().mkpath(QStringLiteral(READER_PICTURES_DIR));
    const QImage picture = window.grab().toImage();
    EXPECT_TRUE(isDrawn(picture, window.size()));
    EXPECT_TRUE(picture.save(QStringLiteral(READER_PICTURES_DIR "/article-%1.png").arg(name)));
    // Lists the widgets drawn in a face other than the body style's family; the test expects none.
    const QStringList faces =
        widgetsInAnotherFace(window, QFontInfo(Theme::font(Theme::TextStyle::Body)).family());
    EXPECT_TRUE(faces.isEmpty()) << faces.join(QStringLiteral(", ")).toStdString();
    QApplication::setPalette(previous);
}

INSTANTIATE_TEST_SUITE_P(Appearances, ReaderGallery,
                         testing::Values(Appearance::Light, Appearance::Dark));

// The colour of the article's first letter.
QColor firstInk(const ArticleReader &reader)
{
    // Follows page 0's first block to its first fragment and reads the foreground of its character
    // format. A lightness below 128 is dark ink, above it light ink.
    return reader.body()->page(0).begin().begin().fragment().charFormat().foreground().color();
}

TEST(ReaderAppearance, AnOpenReaderTakesTheNewAppearance)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(ThemeAppearance::palette(Appearance::Light));
    ModelFixture library;
    Clip clip{.id = QUuid::createUuid(),
              .createdAt = library.clock->now(),
              .kind = ClipKind::Url,
              .text = QStringLiteral("https://www.example.com/birds/kestrel"),
              .contentHash = QStringLiteral("appearance")};
    clip = library.store->ingest(clip);
    ReaderEnvironment environment{.apiBase = QUrl(QStringLiteral("http://127.0.0.1:9")),
                                  .clock = *library.clock};
    environment.article = [](const APIClient &, const QUuid &) {
        return QtFuture::makeReadyFuture(Article{.markdown = article.repeated(6)});
    };
    ReaderWindow window(*library.store, library.model->edits(), clip, environment);
    window.resize(720, 600);
    window.show();
    ArticleReader &reader = *window.reader();
    ASSERT_TRUE(eventually([&] { return reader.isSet(); }));
    // Dark ink in the light appearance.
    EXPECT_LT(firstInk(reader).lightness(), 128);
    QScrollBar *scroll = reader.scrollArea()->verticalScrollBar();
    // Waits for the scroller to have room, then reads halfway down and remembers the place.
    ASSERT_TRUE(eventually([&] { return scroll->maximum() > 200; }));
    scroll->setValue(scroll->maximum() / 2);
    const int readTo = scroll->value();

    // A new application palette makes the reader set its pages again, and the first letter turning
    // light shows the new pages are in.
    QApplication::setPalette(ThemeAppearance::palette(Appearance::Dark));
    ASSERT_TRUE(eventually([&] { return reader.isSet() && firstInk(reader).lightness() > 128; }));
    EXPECT_EQ(reader.page()->palette().color(QPalette::Window),
              Theme::paper.resolve(Appearance::Dark));
    EXPECT_TRUE(eventually([&] { return scroll->value() == readTo; }))
        << "the page stays where it was read up to";
    // Setting the article again should not mark the clip as read.
    EXPECT_FALSE(library.store->clip(clip.id)->readAt) << "setting it again reads nothing";
    QApplication::setPalette(previous);
}

// A reader window on a long article that is always at hand.
struct LongArticleWindow
{
    // By default six copies of the article go in a 720 by 600 window, which gives a page taller
    // than the view.
    explicit LongArticleWindow(const QString &markdown = article.repeated(6))
    {
        clip = library.store->ingest(Clip{.id = QUuid::createUuid(),
                                          .createdAt = library.clock->now(),
                                          .kind = ClipKind::Url,
                                          .text = QStringLiteral("https://www.example.com/kestrel"),
                                          .contentHash = QStringLiteral("long")});
        ReaderEnvironment environment{.apiBase = QUrl(QStringLiteral("http://127.0.0.1:9")),
                                      .clock = *library.clock};
        environment.article = [markdown](const APIClient &, const QUuid &) {
            return QtFuture::makeReadyFuture(Article{.markdown = markdown});
        };
        window = std::make_unique<ReaderWindow>(*library.store, library.model->edits(), clip,
                                                environment);
        window->resize(720, 600);
        window->show();
    }

    const ArticleBody &body() const { return *window->reader()->body(); }
    QScrollBar &scroll() const { return *window->reader()->scrollArea()->verticalScrollBar(); }
    // Every page is in, laid out at the body's width, and the scroller spans the page.
    bool setAtItsWidth() const
    {
        // Not set yet, or with no page, the window is not ready.
        if (!window->reader()->isSet() || body().isEmpty())
            return false;
        for (qsizetype index = 0; index < body().pageCount(); ++index) {
            // A page still at the old width means setting again is not done.
            if (body().page(index).textWidth() != body().width())
                return false;
        }
        // The scroller's range should equal the content height less the viewport's height, so that
        // it reaches exactly the last line.
        return scroll().maximum() == window->reader()->contentHeight() -
                                         window->reader()->scrollArea()->viewport()->height();
    }

    // Declared before window, the library is made first and destroyed last, and the constructor's
    // body can use its store and clock.
    ModelFixture library;
    Clip clip;
    std::unique_ptr<ReaderWindow> window;
};

// The old pages stay readable while the new ones are set: where the reader scrolled meanwhile
// is where the new pages open.
TEST(ReaderAppearance, ScrollingWhileTheArticleIsSetAgainIsKept)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(ThemeAppearance::palette(Appearance::Light));
    LongArticleWindow reader;
    ASSERT_TRUE(eventually([&] { return reader.setAtItsWidth(); }));
    QScrollBar &scroll = reader.scroll();
    // Read a quarter of the way down before the appearance changes.
    scroll.setValue(scroll.maximum() / 4);

    // The reader's own palette changes at once, where the application's reaches it later.
    reader.window->reader()->setPalette(ThemeAppearance::palette(Appearance::Dark));
    // Right after the change the reader says it is not set, so the scroll below happens while the
    // old pages still stand.
    ASSERT_FALSE(reader.window->reader()->isSet()) << "the new pages are on their way";
    // Scrolled to three quarters meanwhile; that is where the new pages should open.
    scroll.setValue(scroll.maximum() * 3 / 4);
    const int readTo = scroll.value();
    ASSERT_TRUE(eventually([&] {
        return reader.setAtItsWidth() && firstInk(*reader.window->reader()).lightness() > 128;
    }));
    EXPECT_TRUE(eventually([&] { return scroll.value() == readTo; }))
        << scroll.value() << " instead of " << readTo;
    QApplication::setPalette(previous);
}

// A narrower window sets the article again at the body's new width.
TEST(ReaderWidth, ANarrowerReaderSetsTheArticleAgainAtItsWidth)
{
    LongArticleWindow reader;
    ASSERT_TRUE(eventually([&] { return reader.setAtItsWidth(); }));
    const int wide = reader.body().width();

    // From 720 wide to 420, the body narrows and each page has to be set again at the new width.
    reader.window->resize(420, 600);
    ASSERT_TRUE(eventually([&] { return reader.body().width() < wide && reader.setAtItsWidth(); }));
}

// Set again, the article stays on the page until its new pages are in: the page never loses
// its height, so neither the place read nor the scroll bar goes, whose going would widen the
// body and set the article again, and again. The selection stays too.
TEST(ReaderWidth, TheArticleStaysInPlaceWhileItIsSetAgain)
{
    LongArticleWindow reader;
    ASSERT_TRUE(eventually([&] { return reader.setAtItsWidth(); }));
    QScrollBar &scroll = reader.scroll();
    scroll.setValue(scroll.maximum() / 2);
    // The place read is kept as a share of the range, because the range differs at the new width.
    // Halfway down gives 0.5.
    const double share = double(scroll.value()) / scroll.maximum();
    int shortest = scroll.maximum();
    // Keeps the smallest maximum the scroller takes while the article is set again, to tell
    // whether the page lost its height.
    QObject::connect(&scroll, &QScrollBar::rangeChanged,
                     [&](int, int maximum) { shortest = std::min(shortest, maximum); });
    // Selecting all before the resize checks that the selection lives through the setting again.
    reader.window->reader()->body()->selectAll();
    const int wide = reader.body().width();

    reader.window->resize(420, 600);
    ASSERT_TRUE(eventually([&] { return reader.body().width() < wide && reader.setAtItsWidth(); }));
    EXPECT_TRUE(eventually([&] {
        // The share should come back to within one hundredth. At 0.5 with a maximum of 10000,
        // anything from 4900 to 5100 passes.
        return std::abs(double(scroll.value()) / scroll.maximum() - share) < 0.01;
    })) << scroll.value()
        << " of " << scroll.maximum();
    // The maximum never fell below half of its final value.
    EXPECT_GT(shortest, scroll.maximum() / 2) << "the page lost its height";
    EXPECT_EQ(reader.body().selectedText(), reader.body().toPlainText());
}

// A drag held below the view scrolls the article on and selects on, as far as the pointer
// reaches: to the article's end.
TEST(ReaderDrag, ADragHeldBelowTheViewScrollsAndSelectsOn)
{
    LongArticleWindow reader;
    ASSERT_TRUE(eventually([&] { return reader.setAtItsWidth(); }));
    ArticleBody *body = reader.window->reader()->body();
    const QWidget *viewport = reader.window->reader()->scrollArea()->viewport();
    QScrollBar &scroll = reader.scroll();
    ASSERT_GT(scroll.maximum(), 0);

    // Presses on the first character, then holds the pointer 120 pixels below the viewport's
    // bottom, mapped into the body.
    QTest::mousePress(body, Qt::LeftButton, {}, body->characterRect(0).center());
    const auto belowTheView = [&] {
        return body->mapFrom(viewport, QPoint(40, viewport->height() + 120));
    };
    QTest::mouseMove(body, belowTheView());
    // With the pointer held there, the view should keep scrolling until it reaches the end.
    EXPECT_TRUE(eventually([&] { return scroll.value() == scroll.maximum(); }));
    QTest::mouseRelease(body, Qt::LeftButton, {}, belowTheView());
    // The selection should run from the title through to the last sentence of the last copy.
    EXPECT_TRUE(body->selectedText().startsWith(u"The common kestrel"));
    EXPECT_TRUE(body->selectedText().endsWith(u"only partly recovered since."))
        << body->selectedText().right(80).toStdString();
}

// An article far taller than any widget may be is read to its last line: the scroller
// reaches it, a double click there selects its last word, and it is copied.
TEST(ReaderLength, TheLastLineOfAnArticleTallerThanAWidgetCanBeRead)
{
    // 419000 short quotes and one last quote give an article taller than QWIDGETSIZE_MAX, and it
    // gets up to two minutes to be set.
    LongArticleWindow reader(QStringLiteral("> q\n\n").repeated(419000) +
                             QStringLiteral("> the end\n"));
    ASSERT_TRUE(eventually([&] { return reader.setAtItsWidth(); }, 120000));
    ArticleReader &window = *reader.window->reader();
    // The content is taller than any widget may be, yet the body is expected to stay no taller
    // than the viewport.
    ASSERT_GT(window.contentHeight(), QWIDGETSIZE_MAX);
    const QWidget *viewport = window.scrollArea()->viewport();
    ArticleBody *body = window.body();
    EXPECT_LE(body->height(), viewport->height()) << "no widget as tall as the article";

    body->setFocus();
    // End should take the scroller to its maximum and the progress to 1, with the last character
    // inside the viewport.
    QTest::keyClick(body, Qt::Key_End);
    EXPECT_EQ(reader.scroll().value(), reader.scroll().maximum());
    EXPECT_EQ(window.progress(), 1);
    const QRect last = body->characterRect(body->textLength() - 1);
    EXPECT_TRUE(
        viewport->rect().contains(QRect(body->mapTo(viewport, last.topLeft()), last.size())))
        << "the last line is in view";
    // A double click on the last character selects the word "end", and copying it puts that word
    // on the clipboard.
    QTest::mouseDClick(body, Qt::LeftButton, {}, last.center());
    EXPECT_EQ(body->selectedText(), u"end");
    QTest::keyClick(body, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"end");
}

// Tab brings each link it goes to into view, however far down the article it stands.
TEST(ReaderLinks, TabScrollsToTheLinkItGoesTo)
{
    LongArticleWindow reader;
    ASSERT_TRUE(eventually([&] { return reader.setAtItsWidth(); }));
    ArticleBody *body = reader.window->reader()->body();
    const QWidget *viewport = reader.window->reader()->scrollArea()->viewport();
    body->setFocus();
    // Six copies of the article hold six links, each reading "survey". Each Tab should select the
    // next one and bring it into view.
    for (int link = 1; link <= 6; ++link) {
        QTest::keyClick(body, Qt::Key_Tab);
        ASSERT_EQ(body->selectedText(), u"survey") << "link " << link;
        const QRect shown = body->characterRect(body->selectionOffsets().first);
        EXPECT_TRUE(
            viewport->rect().contains(QRect(body->mapTo(viewport, shown.topLeft()), shown.size())))
            << "link " << link;
    }
    // After the sixth link the view stands past halfway, so Tab scrolled on down the article.
    EXPECT_GT(reader.scroll().value(), reader.scroll().maximum() / 2);
}

// The expected scroll value is to times the maximum plus pages times pageStep. Space from the top
// gives one page step, and shift with space from the end gives the maximum less one step.
struct ScrollKeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Where the page starts and where the key takes it, as shares of the scroller's range,
    // and the page steps it goes on from there.
    double from;
    double to;
    int pages;
};

// Prints a case by its name in the test output.
void PrintTo(const ScrollKeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReaderKeys : public testing::TestWithParam<ScrollKeyCase>
{};

// The window's first focus is the scroll area's; the article's keys reach the text from there
// without a click, and the reading keys move the page.
TEST_P(ReaderKeys, ReachTheArticleWithoutAClick)
{
    const ScrollKeyCase &c = GetParam();
    LongArticleWindow reader;
    // The window is made active and waited for, so key clicks reach the focused widget.
    reader.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(reader.window.get()));
    ASSERT_TRUE(eventually([&] { return reader.setAtItsWidth(); }));
    // With no click at all, focus is expected on the article's body.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_EQ(focused, reader.window->reader()->body());

    QScrollBar &scroll = reader.scroll();
    // Starts at from's share of the range, presses the key, and expects to's share plus the page
    // steps.
    scroll.setValue(qRound(c.from * scroll.maximum()));
    QTest::keyClick(focused, Qt::Key(c.key), c.modifiers);
    EXPECT_EQ(scroll.value(), qRound(c.to * scroll.maximum()) + c.pages * scroll.pageStep());

    // Select all and copy reach the text from that same focus.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), reader.body().toPlainText());
}

// Each case's name becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReaderKeys,
    testing::Values(ScrollKeyCase{"end", Qt::Key_End, Qt::NoModifier, 0, 1, 0},
                    ScrollKeyCase{"ctrlEnd", Qt::Key_End, Qt::ControlModifier, 0, 1, 0},
                    ScrollKeyCase{"home", Qt::Key_Home, Qt::NoModifier, 1, 0, 0},
                    ScrollKeyCase{"ctrlHome", Qt::Key_Home, Qt::ControlModifier, 1, 0, 0},
                    ScrollKeyCase{"space", Qt::Key_Space, Qt::NoModifier, 0, 0, 1},
                    ScrollKeyCase{"shiftSpace", Qt::Key_Space, Qt::ShiftModifier, 1, 1, -1}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
