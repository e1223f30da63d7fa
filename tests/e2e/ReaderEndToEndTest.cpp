#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"
#include "ui/kit/FakePortal.h"
#include "x11/Xclip.h"

#include <QHttpServer>
#include <QHttpServerResponse>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

const QString readerTitle = QStringLiteral("Reader");
constexpr int sightings = 3000;
constexpr QRgb darkPaper = 0x2C2621;

// A long page as a site serves it: plain paragraphs first, so that the reader's first screen
// holds no link, then sections with links, quotes and code, a list of thousands of items and
// a last word.
QByteArray longArticle()
{
    QString page = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                                  "<title>The Long Survey of Kestrels</title></head><body><article>"
                                  "<h1>The Long Survey of Kestrels</h1>");
    for (int spring = 1; spring <= 8; ++spring) {
        page += QStringLiteral("<p>Spring %1: the observers walked the same transects at dawn "
                               "and wrote down every bird they saw, hour by hour, in every "
                               "weather, and what it was doing when they saw it.</p>")
                    .arg(spring);
    }
    for (int section = 1; section <= 4; ++section) {
        page += QStringLiteral("<h2>Section %1</h2><p>The kestrel hovers into the wind before "
                               "it drops on a vole. See <a href=\"https://example.com/table/%1\">"
                               "table %1</a> for the counts.</p><blockquote><p>It hangs on "
                               "the wind as if on a thread.</p></blockquote><pre><code>count("
                               "section%1);\nreport();</code></pre>")
                    .arg(section);
    }
    page += QStringLiteral("<ul>");
    for (int sighting = 1; sighting <= sightings; ++sighting)
        page += QStringLiteral("<li>sighting number %1 on transect %2</li>")
                    .arg(sighting)
                    .arg(sighting % 17);
    page += QStringLiteral("</ul><h2>The end</h2><p>The last word of the survey.</p>"
                           "</article></body></html>");
    return page.toUtf8();
}

// Where the window shows an ink button wide enough to hold a label: its box in the window's
// picture, once two looks in a row agree.
std::optional<QRect> inkButton(const UserDesktop &desktop, const ShownWindow &window)
{
    std::optional<QRect> box;
    bool still = false;
    eventually([&] {
        if (still)
            return true;
        const std::optional<QRect> before =
            std::exchange(box, outlineOfColour(window.picture(desktop.x11()), lightInk));
        return still = box && box == before;
    });
    return still ? box : std::nullopt;
}

// The reader's text, as Ctrl+A and Ctrl+C in it put it on the clipboard.
std::optional<QString> copiedArticle(UserDesktop &desktop)
{
    if (!desktop.pressIn(readerTitle, {XK_Control_L, XK_a}) ||
        !desktop.pressIn(readerTitle, {XK_Control_L, XK_c}))
        return std::nullopt;
    const std::optional<QByteArray> copied = Xclip::read(QStringLiteral("UTF8_STRING"));
    return copied ? std::optional(QString::fromUtf8(*copied)) : std::nullopt;
}

bool isWhole(const std::optional<QString> &article)
{
    return article && article->startsWith(u"Spring 1:") &&
           article->count(QStringLiteral("sighting number ")) == sightings &&
           article->endsWith(u"The last word of the survey.");
}

// A link saved from a long page opens in the reader from the library. The keys reach the text
// at once, the article is whole, and it stays whole and takes the narrower width and the dark
// appearance the desktop switches to; Ctrl+W closes the window.
TEST(ReaderEndToEnd, ALongArticleReadsWholeAtAnyWidthAndInTheDark)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    FakePortal portal;
    QDBusConnection portalBus = desktop.bus().connect(QStringLiteral("portal"));
    ASSERT_TRUE(portalBus.registerService(QString::fromLatin1(FakePortal::service)));
    ASSERT_TRUE(portalBus.registerObject(QString::fromLatin1(FakePortal::path), &portal,
                                         QDBusConnection::ExportAllSlots |
                                             QDBusConnection::ExportAllSignals));
    QHttpServer site;
    site.route(QStringLiteral("/survey"),
               [] { return QHttpServerResponse("text/html", longArticle()); });
    const quint16 port = site.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    const QString address = QStringLiteral("http://127.0.0.1:%1/survey").arg(port);
    ASSERT_TRUE(desktop.signInBeforeStart(QStringLiteral("ann@example.com")));
    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    ASSERT_TRUE(desktop.trayIcon(*app)) << app->readLog().toStdString();
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();

    const QImage empty = library->picture(desktop.x11());
    const std::unique_ptr<HelperProcess> copy =
        Xclip::copy(QStringLiteral("UTF8_STRING"), address.toUtf8());
    // The server files the link on the read shelf, where the library offers to read it.
    ASSERT_TRUE(eventually([&] {
        const std::optional<Clip> clip = desktop.libraryClipOf(address);
        return clip && clip->shelf() == Collection::Read;
    })) << app->readLog().toStdString();
    // The pointer then stays on the card: a move just after XTest's click can reach the grid
    // with the button still down, and drag the card.
    ASSERT_TRUE(desktop.chooseCard(*library, QPoint(150, 170), empty))
        << app->readLog().toStdString();
    const std::optional<QRect> read = inkButton(desktop, *library);
    ASSERT_TRUE(read) << app->readLog().toStdString();
    desktop.click(library->frame.topLeft() + read->center());
    const std::optional<ShownWindow> reader = desktop.waitForWindow(readerTitle);
    ASSERT_TRUE(reader) << app->readLog().toStdString();
    EXPECT_EQ(reader->misfit(desktop.x11()), QString());

    // Without a click in it, Ctrl+A and Ctrl+C copy the whole article once every page is in.
    std::optional<QString> article;
    ASSERT_TRUE(eventually([&] { return isWhole(article = copiedArticle(desktop)); }))
        << (article ? article->left(200).toStdString() : "nothing copied") << "\n"
        << app->readLog().toStdString();
    // A copy made in the program's own window is kept as any other.
    EXPECT_TRUE(eventually([&] { return desktop.libraryClipOf(*article).has_value(); }))
        << app->readLog().toStdString();
    // A click in the text drops the selection, for pictures of the plain page.
    const QPoint inText = reader->onScreen(QPoint(280, reader->geometry.height() - 80));
    desktop.pointAt(inText);
    desktop.click(inText);
    desktop.keepPictureOf(*reader, QStringLiteral("reader-article"));
    const QImage top = reader->picture(desktop.x11());
    ASSERT_TRUE(desktop.pressIn(readerTitle, {XK_End}));
    EXPECT_TRUE(eventually([&] { return reader->picture(desktop.x11()) != top; }));
    desktop.keepPictureOf(*reader, QStringLiteral("reader-article-end"));

    reader->resize(desktop.x11(), QSize(560, reader->geometry.height()));
    std::optional<ShownWindow> narrow;
    ASSERT_TRUE(eventually([&] {
        narrow = reader->now(desktop.x11());
        return narrow && narrow->geometry.width() == 560;
    }));
    desktop.keepPictureOf(*narrow, QStringLiteral("reader-article-narrow"));
    EXPECT_TRUE(eventually([&] { return isWhole(copiedArticle(desktop)); }));

    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1u);
    const QPoint pageMargin(4, narrow->geometry.height() / 2);
    EXPECT_TRUE(eventually([&] {
        const QRgb margin = screenPicture(desktop.x11(), narrow->geometry).pixel(pageMargin);
        return (margin & RGB_MASK) == darkPaper;
    })) << app->readLog().toStdString();
    desktop.keepPictureOf(*narrow, QStringLiteral("reader-article-dark"));
    EXPECT_TRUE(eventually([&] { return isWhole(copiedArticle(desktop)); }));
    // The sections' links, quotes and code, in the dark, unselected. Each step is waited for
    // until the page shows it, as a picture that settles early would still show the last.
    QImage shown = screenPicture(desktop.x11(), narrow->geometry);
    const auto drawn = [&] {
        const QImage before = shown;
        const bool changed =
            eventually([&] { return screenPicture(desktop.x11(), narrow->geometry) != before; });
        shown = screenPicture(desktop.x11(), narrow->geometry);
        return changed;
    };
    ASSERT_TRUE(desktop.pressIn(readerTitle, {XK_Home}));
    ASSERT_TRUE(drawn()) << "at the top";
    desktop.pointAt(inText);
    desktop.click(inText);
    ASSERT_TRUE(drawn()) << "nothing selected";
    for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(desktop.pressIn(readerTitle, {XK_Next}));
        ASSERT_TRUE(drawn()) << "a page on";
    }
    desktop.keepPictureOf(*narrow, QStringLiteral("reader-article-dark-sections"));

    ASSERT_TRUE(desktop.pressIn(readerTitle, {XK_Control_L, XK_w}));
    EXPECT_TRUE(eventually([&] { return !reader->now(desktop.x11()); }));
    EXPECT_EQ(app->process->state(), QProcess::Running) << app->readLog().toStdString();
}

} // namespace
