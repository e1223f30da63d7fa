#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"
#include "x11/Xclip.h"

#include <QDir>

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <algorithm>

namespace {

const QString firstWelcome = QStringLiteral("Welcome to Quillmoor");

// The boxes the picture fills with ink in runs too long for letters: the ink buttons, the
// highest first. A button's label splits its rows of ink; rows that far apart still join.
QList<QRect> inkBoxes(const QImage &picture)
{
    constexpr int buttonRun = 40;
    constexpr int labelHeight = 16;
    QList<QRect> boxes;
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0;
        for (int x = 0; x < picture.width(); ++x) {
            run = (picture.pixel(x, y) & RGB_MASK) == (lightInk & RGB_MASK) ? run + 1 : 0;
            if (run < buttonRun)
                continue;
            const QRect piece(x - run + 1, y, run, 1);
            const auto joined = std::find_if(boxes.begin(), boxes.end(), [&](const QRect &box) {
                return box.bottom() >= y - labelHeight && box.left() <= piece.right() &&
                       piece.left() <= box.right();
            });
            if (joined != boxes.end())
                *joined |= piece;
            else
                boxes.append(piece);
        }
    }
    return boxes;
}

// The window's ink buttons once it shows another picture than the one given, with as many
// of them as asked, and three looks in a row find them in the same places: a step slides in,
// its last pixels slowly. Gives the picture too.
QList<QRect> standingInkBoxes(const UserDesktop &desktop, const ShownWindow &window,
                              qsizetype count, QImage &picture)
{
    const QImage before = picture;
    QList<QRect> boxes;
    int sameLooks = 0;
    eventually([&] {
        if (sameLooks >= 2)
            return true;
        picture = window.picture(desktop.x11());
        const QList<QRect> last = std::exchange(boxes, inkBoxes(picture));
        const bool same = picture != before && boxes.size() == count && boxes == last;
        sameLooks = same ? sameLooks + 1 : 0;
        return sameLooks >= 2;
    });
    return boxes;
}

TEST(DesktopTourEndToEnd, OnAFirstRunTheWelcomeComesUpOnTheScreenWithTheFocus)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start({}, UserDesktop::FirstRun::Yes);
    const std::optional<ShownWindow> welcome =
        desktop.waitForWindow(QStringLiteral("Welcome to Quillmoor"));
    ASSERT_TRUE(welcome) << app->readLog().toStdString();
    EXPECT_TRUE(desktop.waitForFocus(welcome->title));
    EXPECT_EQ(welcome->misfit(desktop.x11()), QString());
    desktop.keepPictureOf(*welcome, QStringLiteral("welcome"));
}

TEST(DesktopTourEndToEnd, ACopyInAnotherProgramLandsInTheLibraryBesideTheTray)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    const std::optional<QPoint> icon = desktop.trayIcon(*app);
    ASSERT_TRUE(icon) << app->readLog().toStdString();
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();

    const std::unique_ptr<HelperProcess> copy =
        Xclip::copy(QStringLiteral("UTF8_STRING"), "a line copied in a terminal");
    EXPECT_TRUE(eventually([&] {
        return desktop.libraryTexts().contains(QStringLiteral("a line copied in a terminal"));
    }));
    desktop.keepPictureOf(*library, QStringLiteral("library"));

    // In another program's field, the hot key's panel pastes the newest clip with Return.
    HelperProcess target(QStringLiteral(QUILLMOOR_TEST_WINDOW), {});
    ASSERT_FALSE(target.waitForLine(QStringLiteral("window")).isEmpty());
    ASSERT_TRUE(desktop.waitUntilWorkingIn(QStringLiteral("PasteTarget")))
        << app->readLog().toStdString();
    ASSERT_TRUE(desktop.pressIn(QStringLiteral("PasteTarget"), {XK_Super_L, XK_Shift_L, XK_v}));
    ASSERT_TRUE(desktop.waitForFocus(quickPanelTitle)) << app->readLog().toStdString();
    const std::optional<ShownWindow> panel = desktop.waitForWindow(quickPanelTitle);
    ASSERT_TRUE(panel) << app->readLog().toStdString();
    // The library holds the one clip, so a row chosen is the copied clip, listed first.
    ASSERT_EQ(desktop.libraryTexts(), QStringList{QStringLiteral("a line copied in a terminal")});
    EXPECT_TRUE(desktop.waitForChosenRow(*panel)) << app->readLog().toStdString();
    desktop.keepPictureOf(*panel, QStringLiteral("quick-panel-hot-key"));
    ASSERT_TRUE(desktop.pressIn(quickPanelTitle, {XK_Return}));
    EXPECT_EQ(target.waitForLine(QStringLiteral("text")),
              QStringLiteral("a line copied in a terminal"))
        << app->readLog().toStdString();
}

// A new user's first copy: on the welcome's first step, "Copy the link" puts the sample link on
// the clipboard as any program would, and it becomes a clip; the user's next copy, in a
// terminal, becomes a clip of its own and leaves the sample's as it was.
TEST(DesktopTourEndToEnd, TheWelcomesSampleLinkAndTheCopyAfterItAreBothKept)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start({}, UserDesktop::FirstRun::Yes);
    const std::optional<ShownWindow> welcome = desktop.waitForWindow(firstWelcome);
    ASSERT_TRUE(welcome) << app->readLog().toStdString();
    // Away from the buttons, which a pointer over them shades.
    desktop.pointAt(screenRect(desktop.x11()).bottomRight());
    // Continue starts capture; Back, left of it, shows the first step with its try-it card.
    QImage picture = welcome->picture(desktop.x11());
    ASSERT_TRUE(desktop.pressIn(firstWelcome, {XK_Return}));
    const QList<QRect> footer = standingInkBoxes(desktop, *welcome, 1, picture);
    ASSERT_EQ(footer.size(), 1) << app->readLog().toStdString();
    // The pointer stays where it clicked: a move at once may be seen before the release.
    desktop.click(welcome->frame.topLeft() +
                  QPoint(footer.first().left() - 28, footer.first().center().y()));
    const QList<QRect> buttons = standingInkBoxes(desktop, *welcome, 2, picture);
    ASSERT_EQ(buttons.size(), 2) << app->readLog().toStdString();
    desktop.click(welcome->frame.topLeft() + buttons.first().center());

    const QString sample = QStringLiteral("https://en.wikipedia.org/wiki/Index_card");
    std::optional<Clip> copied;
    ASSERT_TRUE(eventually([&] { return (copied = desktop.libraryClipOf(sample)).has_value(); }))
        << app->readLog().toStdString();
    desktop.keepPictureOf(*welcome, QStringLiteral("welcome-sample-copied"));

    const QString next = QStringLiteral("the next line copied in a terminal");
    const std::unique_ptr<HelperProcess> copy =
        Xclip::copy(QStringLiteral("UTF8_STRING"), next.toUtf8());
    EXPECT_TRUE(eventually([&] { return desktop.libraryTexts().contains(next); }))
        << app->readLog().toStdString();
    const std::optional<Clip> after = desktop.libraryClipOf(sample);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->copyCount, 1);
    EXPECT_EQ(after->updatedAt, copied->updatedAt);
}

} // namespace
