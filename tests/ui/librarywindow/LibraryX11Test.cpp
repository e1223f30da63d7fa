#include "WindowFixture.h"
#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "platform/QtClipboard.h"
#include "x11/HelperProcess.h"
#include "x11/WindowManager.h"
#include "x11/XTestHand.h"
#include "x11/Xclip.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <thread>

namespace {

// The library window on a display of its own with openbox, writing the real X clipboard.
class LibraryX11Test : public WindowFixtureOn<QtClipboard>
{
public:
    void SetUp() override { ASSERT_TRUE(manager.start()); }

    // Shows the window with the clip selected and the grid holding the keyboard. The keys go
    // straight to the grid, and the clipboard needs no window on screen, so a window manager
    // slow to map it under load does not matter.
    ClipGridView &openOn(const Clip &clip)
    {
        showWindow();
        EXPECT_TRUE(settle());
        state().setSelected(clip.id);
        grid().setFocus();
        return grid();
    }

    WindowManager manager;
};

TEST_F(LibraryX11Test, ReturnPutsTheTextAndTheMarkerOnTheClipboard)
{
    const Clip clip = add(QStringLiteral("meet at the north gate"));
    QTest::keyClick(&openOn(clip), Qt::Key_Return);
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("meet at the north gate"));
    EXPECT_EQ(Xclip::read(QStringLiteral("app.clip.self")), QByteArray("1"));
}

TEST_F(LibraryX11Test, ASecretGoesPlainWithTheHintAndIsThenDeleted)
{
    const Clip secret = add(QStringLiteral("correct-horse-battery"),
                            [](Clip &clip) { clip.sensitive = SensitiveReason::PasswordLike; });
    library.store->saveRich(*RichText::make(std::nullopt, "<b>never</b>"), secret.id);
    QTest::keyClick(&openOn(secret), Qt::Key_Return);
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("correct-horse-battery"));
    const QByteArray targets = Xclip::read(QStringLiteral("TARGETS")).value_or(QByteArray());
    EXPECT_TRUE(targets.contains("x-kde-passwordManagerHint")) << targets.constData();
    EXPECT_FALSE(targets.contains("text/html")) << targets.constData();
    EXPECT_EQ(Xclip::read(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_TRUE(library.store->clip(secret.id)->deletedAt);
}

// The library window above another program's text field. The pointer moves on a thread of
// its own, since a drag holds the test's thread in its event loop until the drop; it lets go
// once the source shows the copy cursor, that is once the field has taken the drag.
TEST_F(LibraryX11Test, ACardDroppedOnATextFieldGivesItsTextAndASecretCardNothing)
{
    const Clip note = add(QStringLiteral("meet at the north gate"));
    const Clip secret = add(QStringLiteral("correct-horse-battery"),
                            [](Clip &clip) { clip.sensitive = SensitiveReason::PasswordLike; });
    window = std::make_unique<LibraryWindow>(services(), LibraryWindow::SkillSheets{});
    window->setGeometry(0, 0, 1000, 560);
    window->show();
    ASSERT_TRUE(eventuallyExposed(window.get(), 20'000));
    ASSERT_TRUE(settle());
    HelperProcess field(QStringLiteral(QUILLMOOR_TEST_WINDOW), {"--title", "DropTarget"});
    const quint32 fieldWindow = field.waitForLine(QStringLiteral("window")).toUInt();
    ASSERT_NE(fieldWindow, 0u);
    XTestHand pointer;
    ASSERT_TRUE(pointer.place(fieldWindow, {40, 640}));
    const QPoint drop = pointer.onScreen(fieldWindow, {200, 60});

    std::atomic<bool> accepted = false;
    QTimer cursorWatch;
    QObject::connect(&cursorWatch, &QTimer::timeout, [&accepted] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        accepted = cursor && cursor->shape() == Qt::DragCopyCursor;
    });
    cursorWatch.start(20);
    const auto dragOnto = [&](const Clip &clip, std::chrono::milliseconds patience) {
        const QPoint from = pointer.onScreen(
            quint32(window->winId()), grid().viewport()->mapTo(window.get(), centreOf(clip)));
        std::atomic<bool> done = false;
        std::thread hand([&] {
            XTestHand().drag(
                from, drop, [&accepted] { return accepted.load(); }, patience);
            done = true;
        });
        // The drag's event loop runs inside this wait until the drop.
        EXPECT_TRUE(eventually([&done] { return done.load(); }, 60'000));
        hand.join();
    };

    dragOnto(secret, std::chrono::seconds(1));
    dragOnto(note, std::chrono::seconds(30));
    EXPECT_TRUE(
        eventually([&] { return field.latest(QStringLiteral("text")) == note.text; }, 20'000))
        << field.latest(QStringLiteral("text")).toStdString();
    EXPECT_FALSE(field.output().contains(secret.text.toUtf8())) << "the secret added nothing";
}

// A real pointer opens the Filter menu and picks from it: once the menu is gone, the button
// is drawn at rest again, not as pressed (Qt kept it marked as under the pointer).
TEST_F(LibraryX11Test, TheFilterButtonIsDrawnAtRestOnceItsMenuCloses)
{
    add(QStringLiteral("x"));
    showWindow();
    ASSERT_TRUE(eventuallyExposed(window.get(), 20'000));
    ASSERT_TRUE(settle());
    QToolButton *filter = view().filterButton();
    XTestHand hand;
    const auto onScreen = [&](QWidget *widget, QPoint point) {
        return hand.onScreen(quint32(widget->window()->winId()),
                             widget->mapTo(widget->window(), point));
    };
    hand.moveTo(onScreen(&grid(), grid().rect().center()));
    ASSERT_TRUE(eventually([&] { return !filter->underMouse(); }));
    const QImage rest = filter->grab().toImage();

    // The menu runs its own event loop; the pick is made from inside it.
    QTimer menuWatch;
    QObject::connect(&menuWatch, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        menuWatch.stop();
        const QList<QAction *> actions = menu->actions();
        const auto all = std::find_if(actions.begin(), actions.end(), [](const QAction *action) {
            return action->text() == QStringLiteral("All types");
        });
        ASSERT_NE(all, actions.end());
        hand.moveTo(onScreen(menu, menu->actionGeometry(*all).center()));
        hand.press();
        hand.release();
    });
    menuWatch.start(20);
    hand.moveTo(onScreen(filter, filter->rect().center()));
    hand.press();
    hand.release();
    ASSERT_TRUE(
        eventually([&] { return !menuWatch.isActive() && !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(eventually([&] { return filter->grab().toImage() == rest; }))
        << "still drawn under the pointer: " << filter->underMouse();
}

} // namespace
