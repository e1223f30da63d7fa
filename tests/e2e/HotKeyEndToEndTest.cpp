#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"
#include "x11/Xclip.h"

#include <QFile>

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <functional>

namespace {

const QList<quint32> hotKey{XK_Super_L, XK_Shift_L, XK_v};

// The program on the desktop, docked in the tray, with one clip copied in another program.
class HotKeyEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
        app = desktop.start();
        ASSERT_TRUE(desktop.trayIcon(*app)) << app->readLog().toStdString();
        const std::unique_ptr<HelperProcess> copy =
            Xclip::copy(QStringLiteral("UTF8_STRING"), clip);
        ASSERT_TRUE(eventually([&] { return desktop.libraryTexts().contains(clip); }))
            << app->readLog().toStdString();
    }

    const QByteArray clip = "acme anvil, order 42";
    UserDesktop desktop;
    std::unique_ptr<RunningQuillmoor> app;
};

// Each press of the hot key shows the panel or hides it, whichever window had the focus.
TEST_F(HotKeyEndToEnd, EachPressShowsOrHidesTheQuickPanel)
{
    HelperProcess target(QStringLiteral(QUILLMOOR_TEST_WINDOW), {});
    ASSERT_TRUE(desktop.waitUntilWorkingIn(QStringLiteral("PasteTarget")));
    ASSERT_TRUE(desktop.pressIn(QStringLiteral("PasteTarget"), hotKey));
    ASSERT_TRUE(desktop.waitForFocus(quickPanelTitle)) << app->readLog().toStdString();
    const std::optional<ShownWindow> panel = desktop.waitForWindow(quickPanelTitle);
    ASSERT_TRUE(panel) << app->readLog().toStdString();
    desktop.keepPictureOf(*panel, QStringLiteral("quick-panel-open"));
    ASSERT_TRUE(desktop.pressIn(quickPanelTitle, {XK_Escape}));
    ASSERT_TRUE(desktop.waitForFocus(QStringLiteral("PasteTarget")));
    for (int press = 1; press <= 4; ++press) {
        const QString expected = press % 2 == 1 ? quickPanelTitle : QStringLiteral("PasteTarget");
        desktop.press(hotKey);
        EXPECT_TRUE(desktop.waitForFocus(expected))
            << "press " << press << " should bring " << expected.toStdString() << "\n"
            << app->readLog().toStdString();
    }
}

// Typed into the quick panel and chosen with Return, the clip lands where the user was
// typing: in xterm, which pastes the primary selection with Shift+Insert, and in a Qt field.
TEST_F(HotKeyEndToEnd, AClipChosenWithReturnLandsInTheWindowInFront)
{
    const QString typed = desktop.home().path(QStringLiteral("typed-in-xterm"));
    const auto xtermText = [typed] {
        QFile file(typed);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    struct Case
    {
        const char *name;
        QString program;
        QStringList arguments;
        QString title;
        std::function<QString(const HelperProcess &)> text;
    };
    const QList<Case> cases{
        {"xterm",
         QStringLiteral("xterm"),
         // The terminal hands every key to cat at once, which writes it to the file.
         {QStringLiteral("-T"), QStringLiteral("PasteTerm"), QStringLiteral("-e"),
          QStringLiteral("sh"), QStringLiteral("-c"),
          QStringLiteral("stty -icanon -echo; exec cat > \"$0\""), typed},
         QStringLiteral("PasteTerm"),
         [&](const HelperProcess &) { return xtermText(); }},
        {"a Qt text field",
         QStringLiteral(QUILLMOOR_TEST_WINDOW),
         {},
         QStringLiteral("PasteTarget"),
         [](const HelperProcess &target) { return target.latest(QStringLiteral("text")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HelperProcess target(c.program, c.arguments);
        ASSERT_TRUE(desktop.waitUntilWorkingIn(c.title));
        ASSERT_TRUE(desktop.pressIn(c.title, hotKey));
        ASSERT_TRUE(desktop.waitForFocus(quickPanelTitle)) << app->readLog().toStdString();
        const std::optional<ShownWindow> panel = desktop.waitForWindow(quickPanelTitle);
        ASSERT_TRUE(panel) << app->readLog().toStdString();
        // The rows listed before the search keep the clip chosen while the search runs.
        ASSERT_TRUE(desktop.waitForChosenRow(*panel)) << app->readLog().toStdString();
        desktop.type(QStringLiteral("acme"));
        ASSERT_TRUE(desktop.pressIn(quickPanelTitle, {XK_Return}));
        EXPECT_TRUE(eventually([&] { return c.text(target) == QString::fromUtf8(clip); }))
            << "got: " << c.text(target).toStdString() << "\n"
            << app->readLog().toStdString();
    }
}

} // namespace
