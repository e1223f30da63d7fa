#include "WindowFixture.h"
#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "fakes/FakePasswordCheck.h"
#include "platform/QtClipboard.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/inspector/SecretBlock.h"
#include "ui/inspector/ShelfMenuButton.h"
#include "ui/inspector/TagEditor.h"
#include "ui/kit/ActionButton.h"
#include "ui/librarywindow/SideColumn.h"
#include "x11/HelperProcess.h"
#include "x11/WindowManager.h"
#include "x11/XTestHand.h"
#include "x11/Xclip.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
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

// When a menu, a prompt or an edit in the side column ends, the keyboard is back on the grid
// and its selection: the next key, sent to the window as the keyboard sends it, acts there.
TEST_F(LibraryX11Test, WhenAMenuOrAPromptEndsTheNextKeyActsOnTheGrid)
{
    const Clip plain = add(QStringLiteral("plain words"));
    const Clip secret = add(QStringLiteral("zq7Xw9Kp-Vt4Lm2Rj"),
                            [](Clip &clip) { clip.sensitive = SensitiveReason::ApiKey; });
    showWindow();
    ASSERT_TRUE(eventuallyExposed(window.get(), 20'000));
    ASSERT_TRUE(settle());
    window->activateWindow();
    ASSERT_TRUE(eventuallyActive(window.get(), 20'000));
    const auto inspector = [&] { return view().side()->findChild<ClipInspector *>(); };
    const auto shelfButton = [&] { return inspector()->findChild<ShelfMenuButton *>(); };
    const auto promptOf = [&] {
        return window->findChild<QDialog *>(QStringLiteral("revealPrompt"));
    };
    const auto reveal = [&] {
        inspector()->setOwnerCheck(std::make_shared<FakePasswordCheck>());
        QTest::mouseClick(inspector()->findChild<SecretBlock *>()->revealButton(), Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return promptOf() && promptOf()->isVisible(); }));
        // The user answers once the prompt has the keyboard.
        ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == promptOf(); }, 20'000));
    };
    struct Case
    {
        const char *name;
        const Clip &clip;
        std::function<void()> act;
    } cases[] = {
        {"a shelf picked from the Move… menu", plain,
         [&] {
             pickFromNextMenu(QStringLiteral("Code"));
             QTest::mouseClick(shelfButton(), Qt::LeftButton);
             ASSERT_TRUE(eventually([&] {
                 return inspector() && shelfButton() &&
                        shelfButton()->accessibleName().contains(u"Code");
             }));
         }},
        {"the Move… menu dismissed", plain,
         [&] {
             QTimer::singleShot(0, [] { QApplication::activePopupWidget()->close(); });
             QTest::mouseClick(shelfButton(), Qt::LeftButton);
         }},
        {"an entry of a card's menu", plain,
         [&] {
             pickFromNextMenu(QStringLiteral("Pin"));
             QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(plain),
                                     grid().viewport()->mapToGlobal(centreOf(plain)));
             QApplication::sendEvent(grid().viewport(), &event);
             ASSERT_TRUE(settle());
         }},
        {"the reveal prompt cancelled", secret,
         [&] {
             reveal();
             QTest::keyClick(promptOf(), Qt::Key_Escape);
             ASSERT_FALSE(promptOf()->isVisible());
         }},
        {"the reveal prompt accepted", secret,
         [&] {
             reveal();
             auto *field = promptOf()->findChild<QLineEdit *>();
             QTest::keyClicks(field, QStringLiteral("right horse"));
             QTest::keyClick(field, Qt::Key_Return);
             ASSERT_TRUE(eventually([&] { return inspector()->revealed(); }));
         }},
        {"a topic added", plain,
         [&] {
             QLineEdit *topic = inspector()->findChild<TagEditor *>()->field();
             QTest::mouseClick(topic, Qt::LeftButton);
             QTest::keyClicks(topic, QStringLiteral("cats"));
             QTest::keyClick(topic, Qt::Key_Return);
             ASSERT_TRUE(eventually([&] {
                 const std::optional<Clip> shown = state().selectedClip();
                 return shown && shown->userTags == QStringList{QStringLiteral("cats")};
             }));
         }},
    };
    for (const Case &c : cases) {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centreOf(c.clip));
        ASSERT_EQ(state().selected(), c.clip.id) << c.name;
        ASSERT_TRUE(inspector()) << c.name;
        c.act();
        const auto holder = [] {
            const QWidget *focus = QApplication::focusWidget();
            return focus ? focus->metaObject()->className() : "nothing";
        };
        EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == &grid(); }))
            << c.name << ": the keyboard is with " << holder();
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(state().selected().has_value()) << c.name << ": Escape went elsewhere";
    }
}

} // namespace
