#include "common/DrawnPicture.h"
#include "common/WidgetFaces.h"
#include "library/LibraryTestSupport.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/reader/ArticleBody.h"
#include "ui/reader/ArticleReader.h"
#include "ui/reader/ReaderWindow.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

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

class ReaderGallery : public testing::TestWithParam<Appearance>
{};

TEST_P(ReaderGallery, DrawsAnArticle)
{
    const Appearance appearance = GetParam();
    const QPalette previous = QApplication::palette();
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
                                  .clock = library.clock};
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
    QCoreApplication::processEvents();
    const QString name =
        appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    QDir().mkpath(QStringLiteral(READER_PICTURES_DIR));
    const QImage picture = window.grab().toImage();
    EXPECT_TRUE(isDrawn(picture, window.size()));
    EXPECT_TRUE(picture.save(QStringLiteral(READER_PICTURES_DIR "/article-%1.png").arg(name)));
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
                                  .clock = library.clock};
    environment.article = [](const APIClient &, const QUuid &) {
        return QtFuture::makeReadyFuture(Article{.markdown = article.repeated(6)});
    };
    ReaderWindow window(*library.store, library.model->edits(), clip, environment);
    window.resize(720, 600);
    window.show();
    ArticleReader &reader = *window.reader();
    ASSERT_TRUE(eventually([&] { return reader.isSet(); }));
    EXPECT_LT(firstInk(reader).lightness(), 128);
    QScrollBar *scroll = reader.scrollArea()->verticalScrollBar();
    ASSERT_TRUE(eventually([&] { return scroll->maximum() > 200; }));
    scroll->setValue(scroll->maximum() / 2);
    const int readTo = scroll->value();

    QApplication::setPalette(ThemeAppearance::palette(Appearance::Dark));
    ASSERT_TRUE(eventually([&] { return reader.isSet() && firstInk(reader).lightness() > 128; }));
    EXPECT_EQ(reader.scrollArea()->widget()->palette().color(QPalette::Window),
              Theme::paper.resolve(Appearance::Dark));
    EXPECT_TRUE(eventually([&] { return scroll->value() == readTo; }))
        << "the page stays where it was read up to";
    EXPECT_FALSE(library.store->clip(clip.id)->readAt) << "setting it again reads nothing";
    QApplication::setPalette(previous);
}

// A narrower window sets the article again at the body's new width.
TEST(ReaderWidth, ANarrowerReaderSetsTheArticleAgainAtItsWidth)
{
    ModelFixture library;
    Clip clip{.id = QUuid::createUuid(),
              .createdAt = library.clock->now(),
              .kind = ClipKind::Url,
              .text = QStringLiteral("https://www.example.com/birds/kestrel"),
              .contentHash = QStringLiteral("width")};
    clip = library.store->ingest(clip);
    ReaderEnvironment environment{.apiBase = QUrl(QStringLiteral("http://127.0.0.1:9")),
                                  .clock = library.clock};
    environment.article = [](const APIClient &, const QUuid &) {
        return QtFuture::makeReadyFuture(Article{.markdown = article.repeated(6)});
    };
    ReaderWindow window(*library.store, library.model->edits(), clip, environment);
    window.resize(720, 600);
    window.show();
    const ArticleBody &body = *window.reader()->body();
    const auto setAtItsWidth = [&] {
        if (!window.reader()->isSet() || body.isEmpty())
            return false;
        for (qsizetype index = 0; index < body.pageCount(); ++index) {
            if (body.page(index).textWidth() != body.width())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(eventually(setAtItsWidth));
    const int wide = body.width();

    window.resize(420, 600);
    ASSERT_TRUE(eventually([&] { return body.width() < wide && setAtItsWidth(); }));
}

} // namespace
