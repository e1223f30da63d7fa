#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "e2e/UserDesktop.h"
#include "x11/Xclip.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// How many colours the band of the picture holds, counted up to `enough`.
int coloursIn(const QImage &picture, const QRect &band, int enough)
{
    QSet<QRgb> seen;
    for (int y = band.top(); y <= band.bottom() && seen.size() < enough; ++y) {
        for (int x = band.left(); x <= band.right() && seen.size() < enough; ++x)
            seen.insert(picture.pixel(x, y));
    }
    return int(seen.size());
}

// A text of a megabyte, copied in a terminal, selected in the library: the detail column
// shows it whole, and scrolled to its end it ends with the text and what follows it, not an
// empty card.
TEST(InspectorEndToEnd, AMegabyteTextScrollsToItsEndAndNoFurther)
{
    UserDesktop desktop;
    ASSERT_TRUE(desktop.fault().isEmpty()) << desktop.fault().toStdString();
    std::unique_ptr<RunningQuillmoor> app = desktop.start({QStringLiteral("--library")});
    ASSERT_TRUE(desktop.trayIcon(*app)) << app->readLog().toStdString();
    const std::optional<ShownWindow> library = desktop.waitForWindow(QStringLiteral("Quillmoor"));
    ASSERT_TRUE(library) << app->readLog().toStdString();

    const QImage empty = library->picture(desktop.x11());
    QStringList lines;
    for (int line = 1; line <= 13'001; ++line)
        lines.append(QStringLiteral("%1 the quick brown fox jumps over the lazy dog, then naps "
                                    "in the sun until the evening")
                         .arg(line, 5, 10, QChar(u'0')));
    const QString text = lines.join(u'\n');
    ASSERT_GT(text.size(), 1'000'000);
    const std::unique_ptr<HelperProcess> copy =
        Xclip::copy(QStringLiteral("UTF8_STRING"), text.toUtf8());
    ASSERT_TRUE(eventually([&] { return desktop.libraryClipOf(text).has_value(); }))
        << app->readLog().toStdString();

    // The column's foot: the last of its height, right of the grid and left of its scroll bar.
    const QRect foot(library->frame.width() * 2 / 3, library->frame.height() - 140,
                     library->frame.width() / 3 - 80, 100);
    // Right of the column, where the window's background shows once the column slid in place.
    const QPoint margin(library->frame.width() - 12, foot.center().y());
    // A look of the window that two pictures in a row agree on, with the column in its place
    // and text in its foot.
    const auto settledFilled = [&](const QImage &from) {
        QImage shown;
        bool settled = false;
        eventually([&] {
            if (!settled) {
                const QImage before = std::exchange(shown, library->picture(desktop.x11()));
                settled = !shown.isNull() && shown != from && shown == before &&
                          shown.pixel(margin) == empty.pixel(margin) &&
                          coloursIn(shown, foot, 3) > 2;
            }
            return settled;
        });
        return settled ? shown : QImage();
    };
    ASSERT_TRUE(desktop.chooseCard(*library, QPoint(150, 170), empty))
        << app->readLog().toStdString();
    // The column shows the text from its start, down past its foot.
    const QImage chosen = settledFilled(empty);
    ASSERT_FALSE(chosen.isNull()) << app->readLog().toStdString();
    keepPicture(chosen, QStringLiteral("inspector-long-text"));
    const QPoint column = library->onScreen(
        QPoint(library->geometry.width() * 5 / 6, library->geometry.height() / 2));
    desktop.pointAt(column);
    desktop.scrollDown(column, 12'000);
    // The text's pages are laid out on worker threads and drawn as they come: the foot fills
    // in once the page scrolled to is in, and must not stay blank.
    const QImage end = settledFilled(chosen);
    ASSERT_EQ(app->process->state(), QProcess::Running) << "the program ended while scrolled";
    EXPECT_FALSE(end.isNull()) << "the foot of the column is blank\n"
                               << app->readLog().toStdString();
    keepPicture(end, QStringLiteral("inspector-long-text-end"));
}

} // namespace
