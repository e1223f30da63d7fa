/*
 * Drives QuickPanelController through PanelFixture's fakes. It covers the key map, the clipboard
 * formats each paste route writes, the copy-only notice when typing cannot happen, context from
 * the front window's title, hot key changes with rollback, the scripted self-test and Escape on
 * the tray panel. Most tests add clips, call install(), then open() and press keys. The results
 * are read from the fakes: clipboard content, typed keystrokes, activated windows, opened URLs and
 * the pasted signal.
 */
#include "PanelFixture.h"
#include "capture/PasteboardWatcher.h"
#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "present/PanelWords.h"
#include "ui/quickpanel/CopiedHUD.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QUrl>

using namespace ClipboardFormats;

namespace {

class QuickPanelControllerTest : public PanelFixture
{
protected:
    // Keys go to the search field, which holds focus after open() and is where the panel's key map
    // is checked.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(controller.panel()->searchField(), Qt::Key(key), modifiers);
    }
};

// The whole key map, walked in one showing as a user would.
TEST_F(QuickPanelControllerTest, KeyWalk)
{
    // Four clips, one pinned. Only the three containing "alpha" match the search below.
    add("alpha one");
    add("alpha two", [](Clip &c) { c.userCollection = Collection::Ideas; });
    add("alpha three", [](Clip &c) { c.pinned = true; });
    add("beta", [](Clip &c) { c.collection = Collection::Tools; });
    controller.install();
    QuickPanelModel *model = &open();
    QLineEdit *field = controller.panel()->searchField();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(listed().first(), QStringLiteral("alpha three")) << "pinned first";

    QTest::keyClicks(field, QStringLiteral("alpha"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->query(), QStringLiteral("alpha"));
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(controller.panel()->countLabel()->text(), PanelWords::clipCount(3));

    // Selection stops at the last row: with three items, three Downs go 0→1→2→2.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(model->selection(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(model->selection(), 1);
    // Ctrl+Down is left to the text field, so the selection stays at 1.
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(model->selection(), 1) << "a modified arrow goes to the field";

    // Tab cycles All → Pinned → Ideas → Tools; Shift-Tab comes back.
    press(Qt::Key_Tab);
    EXPECT_EQ(model->scope(), LibraryScope::pinned());
    EXPECT_EQ(model->selection(), 0);
    press(Qt::Key_Tab);
    EXPECT_EQ(model->scope(), LibraryScope::shelf(Collection::Ideas));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(model->scope(), LibraryScope::pinned());
    // Ctrl+P toggles between pinned and all. The third press below lands on all, leaving three
    // matches.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(model->scope(), LibraryScope::pinned()) << "Ctrl+Tab goes to the field";
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(model->scope(), LibraryScope::all());
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(model->scope(), LibraryScope::pinned());
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(settle());

    // Ctrl+4 with three items is taken and does nothing; Ctrl+A still selects the text.
    QSignalSpy pastes(&controller, &QuickPanelController::pasted);
    // Ctrl+4 would pick a fourth item, but only three exist: the key is used up with no paste and
    // the panel stays open.
    press(Qt::Key_4, Qt::ControlModifier);
    EXPECT_TRUE(controller.panel()->isVisible());
    EXPECT_EQ(pastes.count(), 0);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("alpha"));
    press(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(model->query(), QStringLiteral("alpha")) << "a modified Escape is not the map's";

    // Escape clears the search, then hides and hands the keyboard back.
    press(Qt::Key_Escape);
    EXPECT_EQ(model->query(), QString());
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(controller.panel()->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(controller.panel()->isVisible());
    EXPECT_EQ(windows.activated.last().window, editor.id);
    EXPECT_EQ(pastes.count(), 0);
}

TEST_F(QuickPanelControllerTest, ReturnPastesWhatWasTypedEvenBeforeItsListArrives)
{
    // Typing "appl" and pressing Return straight away, with no settle(), must still paste the
    // matching clip. The keystroke is typed once and the editor gets the keyboard back.
    add("apple");
    add("banana");
    controller.install();
    open();
    QSignalSpy pastes(&controller, &QuickPanelController::pasted);
    QTest::keyClicks(controller.panel()->searchField(), QStringLiteral("appl"));
    press(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return pastes.count() == 1; }, 5'000));
    EXPECT_EQ(clipboard.content().data(plainText), QByteArray("apple"));
    EXPECT_EQ(keyboard.typed.size(), 1);
    EXPECT_FALSE(controller.panel()->isVisible());
    EXPECT_EQ(windows.activated.last().window, editor.id);
}

// formats is the exact list of clipboard format names in order, text is the expected plain text,
// and deleted is whether the clip is removed after the paste.
struct RouteCase
{
    const char *name;
    Clip clip;
    int key;
    Qt::KeyboardModifiers modifiers;
    QStringList formats;
    QByteArray text;
    bool deleted;
};

TEST_F(QuickPanelControllerTest, PasteRoutes)
{
    // Clips get a fixed creation time and do not move the fixture clock.
    const auto clipOf = [](ClipKind kind, const QString &text,
                           const std::function<void(Clip &)> &change = {}) {
        Clip clip{.id = SecureRandom::uuid(),
                  .createdAt = QDateTime(QDate(2026, 3, 1), QTime(11, 0), Qt::UTC),
                  .kind = kind,
                  .text = text,
                  .contentHash = ContentHash::ofText(text),
                  .aiState = AIState::Done};
        if (change)
            change(clip);
        return clip;
    };
    const QString marker = PasteboardWatcher::selfMarker;
    const QList<RouteCase> cases{
        {"text with its rich forms",
         clipOf(ClipKind::Text, "rich"),
         Qt::Key_Return,
         Qt::NoModifier,
         {html, plainText, marker},
         "rich",
         false},
        {"plain text asked for",
         clipOf(ClipKind::Text, "rich"),
         Qt::Key_Return,
         Qt::ShiftModifier,
         {plainText, marker},
         "rich",
         false},
        {"a secret: no rich text, the hint, deleted after the write",
         clipOf(ClipKind::Text, "hunter2",
                [](Clip &c) { c.sensitive = SensitiveReason::PasswordLike; }),
         Qt::Key_Return,
         Qt::NoModifier,
         {plainText, marker, passwordManagerHint},
         "hunter2",
         true},
        {"an unreadable picture goes as its text",
         clipOf(ClipKind::Image, "Image 4×4",
                [](Clip &c) { c.imageURL = QUrl::fromLocalFile("/nonexistent/p.png").toString(); }),
         Qt::Key_Return,
         Qt::NoModifier,
         {html, plainText, marker},
         "Image 4×4",
         false},
        {"a link as Markdown with its title",
         clipOf(ClipKind::Url, "  https://example.com/a \n",
                [](Clip &c) { c.title = QStringLiteral("Example"); }),
         Qt::Key_Return,
         Qt::AltModifier,
         {plainText, marker},
         "[Example](https://example.com/a)",
         false},
        {"a link as Markdown without a title",
         clipOf(ClipKind::Url, "https://www.example.com/b"),
         Qt::Key_Enter,
         Qt::AltModifier,
         {plainText, marker},
         "[example.com/b](https://www.example.com/b)",
         false},
        {"a secret link as Markdown keeps the hint",
         clipOf(ClipKind::Url, "https://x.org/?t=1",
                [](Clip &c) { c.sensitive = SensitiveReason::ApiKey; }),
         Qt::Key_Return,
         Qt::AltModifier,
         {plainText, marker, passwordManagerHint},
         "[x.org/?t=1](https://x.org/?t=1)",
         true},
    };
    controller.install();
    // Each case starts from an empty store and an empty deletion log. Every clip gets
    // "<b>rich</b>" saved as rich text, so a case whose formats lack html shows the rich form was
    // held back.
    for (const RouteCase &c : cases) {
        SCOPED_TRACE(c.name);
        store->eraseAll();
        deleted.clear();
        const Clip stored = store->ingest(c.clip);
        store->saveRich(*RichText::make(std::nullopt, "<b>rich</b>"), stored.id);
        open();
        QSignalSpy pastes(&controller, &QuickPanelController::pasted);
        // Pastes finish inside the press, since the fixture's delay hook runs at once, so the
        // signal count can be checked right away.
        press(c.key, c.modifiers);
        ASSERT_EQ(pastes.count(), 1);
        EXPECT_EQ(pastes.first().first().value<AutoPaste::Outcome>(), AutoPaste::Outcome::pasted);
        EXPECT_EQ(clipboard.content().names(), c.formats);
        EXPECT_EQ(clipboard.content().data(plainText), c.text);
        ASSERT_EQ(deleted.size(), c.deleted ? 1 : 0);
        if (c.deleted) {
            // The recorded clipboard text equals the pasted text, so the clip was deleted only
            // after the clipboard write.
            EXPECT_EQ(deleted.first().second, c.text) << "on the clipboard before deletion";
            EXPECT_TRUE(store->clip(stored.id)->deletedAt);
        }
    }
}

TEST_F(QuickPanelControllerTest, OptionReturnOnTextAndCtrlOOnAFileAddressDoNothing)
{
    add("just words");
    add("file:///etc/passwd", [](Clip &c) { c.kind = ClipKind::Url; });
    controller.install();
    open();
    QSignalSpy pastes(&controller, &QuickPanelController::pasted);
    // The selected row at open is the file address, which Ctrl+O must not open. After Down,
    // Alt+Return on plain text must not paste either.
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(opener.launched.isEmpty()) << "only web pages open";
    EXPECT_TRUE(controller.panel()->isVisible());
    press(Qt::Key_Down);
    press(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(pastes.count(), 0);
    EXPECT_TRUE(controller.panel()->isVisible());

    store->eraseAll();
    // A web address opens with Ctrl+O and the panel hides.
    add("https://example.com/docs", [](Clip &c) { c.kind = ClipKind::Url; });
    open();
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opener.launched, QList<QUrl>{QUrl("https://example.com/docs")});
    EXPECT_FALSE(controller.panel()->isVisible());
}

TEST_F(QuickPanelControllerTest, ACopyOnlyPasteShowsTheNoticeOverThePanel)
{
    struct Case
    {
        const char *name;
        std::function<void(PanelFixture &)> setUp;
    };
    const QList<Case> cases{
        {"the target closed or refused the keyboard",
         [](PanelFixture &f) {
             f.windows.managerObliges = false;
             f.windows.windowsAccept = false;
         }},
        {"no window of another program was in front",
         [](PanelFixture &f) { f.front.window.reset(); }},
        {"keystrokes cannot be typed", [](PanelFixture &f) { f.keyboard.trusted = false; }},
    };
    add("copied only");
    controller.install();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh fakes for each case, with the editor put back in front, so only this case's setUp
        // breaks typing.
        windows = FakeWindowActivator{};
        keyboard = FakePasteKeyboard{};
        front.window = editor;
        c.setUp(*this);
        open();
        const QPoint centre = controller.panel()->geometry().center();
        QSignalSpy pastes(&controller, &QuickPanelController::pasted);
        press(Qt::Key_Return);
        ASSERT_EQ(pastes.count(), 1);
        EXPECT_EQ(pastes.first().first().value<AutoPaste::Outcome>(),
                  AutoPaste::Outcome::copiedOnly);
        EXPECT_TRUE(keyboard.typed.isEmpty());
        CopiedHUD *notice = controller.notice();
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), PanelWords::copiedPressPaste());
        // The notice is centred horizontally on the panel, and its top sits at the panel's
        // vertical centre. The clip's text still ends up on the clipboard.
        EXPECT_EQ(notice->geometry().center().x(), centre.x());
        EXPECT_EQ(notice->geometry().top(), centre.y());
        EXPECT_EQ(clipboard.content().data(plainText), QByteArray("copied only"));
    }
}

TEST_F(QuickPanelControllerTest, TheFrontWindowTitleSuggestsClips)
{
    add("invoice clip", [](Clip &c) { c.title = QStringLiteral("Invoice March"); });
    add("other");
    controller.install();
    open();
    // The context is the front window's title minus its extension. The clip whose title shares
    // words with it is listed first.
    EXPECT_EQ(controller.panelModel()->context(), QStringLiteral("Invoice 2024 final"));
    EXPECT_EQ(listed(), (QStringList{"invoice clip", "other"}));
    const QAbstractItemModel *rows = controller.panel()->list()->model();
    // Two clips plus two section headers make four rows. Only the first header has the sparkle
    // decoration.
    EXPECT_EQ(rows->rowCount(), 4) << "two headers";
    EXPECT_EQ(rows->index(0, 0).data(Qt::DecorationRole).toString(), QStringLiteral("sparkle"))
        << "one four-pointed star";
    EXPECT_FALSE(rows->index(2, 0).data(Qt::DecorationRole).isValid()) << "Recent has none";

    // Making the front window belong to this process must leave no paste target and no context.
    front.window->pid = QCoreApplication::applicationPid();
    open();
    EXPECT_FALSE(controller.previousWindow()) << "our own window is no paste target";
    EXPECT_FALSE(controller.panelModel()->context());
}

TEST_F(QuickPanelControllerTest, HotKeyTogglesAndSetHotKeyRollsBack)
{
    controller.install();
    QApplication::processEvents();
    const KeyChord superShiftV{'v', KeyModifier::Super | KeyModifier::Shift};
    // install() grabs Super+Shift+V, and each press toggles the panel.
    EXPECT_TRUE(grabber.grabbed().contains(superShiftV));
    grabber.press(superShiftV);
    ASSERT_TRUE(
        eventually([this] { return controller.panel() && controller.panel()->isVisible(); }));
    grabber.press(superShiftV);
    ASSERT_TRUE(eventually([this] { return !controller.panel()->isVisible(); }));

    const HotKey::Combo shiftA = HotKey::Combo::withModifiers(0, false, true, false, false, "A");
    // This combo is refused, and the default grab stays in place.
    EXPECT_FALSE(controller.setHotKey(shiftA));
    EXPECT_TRUE(grabber.grabbed().contains(superShiftV));

    const HotKey::Combo optionSpace =
        HotKey::Combo::withModifiers(49, false, false, true, false, "Space");
    EXPECT_TRUE(controller.setHotKey(optionSpace));
    EXPECT_EQ(settings.value(HotKey::Combo::defaultsKey).toString(), optionSpace.stored());
    EXPECT_FALSE(grabber.grabbed().contains(superShiftV));

    const HotKey::Combo controlK = HotKey::Combo::withModifiers(40, false, false, false, true, "K");
    // The chord is already held by someone else, so the change fails. The stored setting and
    // combo() stay on Option+Space, and that grab is registered again, making exactly one grab.
    grabber.takeElsewhere(KeyChord{'k', KeyModifier::Control});
    EXPECT_FALSE(controller.setHotKey(controlK));
    EXPECT_EQ(settings.value(HotKey::Combo::defaultsKey).toString(), optionSpace.stored());
    EXPECT_EQ(controller.combo(), optionSpace);
    EXPECT_EQ(grabber.grabbed().size(), 1) << "the previous one registered again";

    // Going back to the default removes the stored key instead of writing it.
    EXPECT_TRUE(controller.setHotKey(HotKey::Combo::commandShiftV()));
    EXPECT_FALSE(settings.contains(HotKey::Combo::defaultsKey));
    EXPECT_TRUE(grabber.grabbed().contains(superShiftV));
}

TEST_F(QuickPanelControllerTest, SelfTestEscapeClearsThenHides)
{
    add("prompt for the test");
    controller.install();
    QStringList lines;
    bool done = false;
    // Lines are reported through the first callback, and the second runs once the script is done.
    controller.selfTestEscape([&lines](const QString &line) { lines.append(line); },
                              [&done] { done = true; });
    QApplication::setActiveWindow(controller.panel());
    ASSERT_TRUE(eventuallyActive(controller.panel()));
    // Each report comes once the Escape before it has been handled.
    clock.advance(std::chrono::milliseconds(600));
    ASSERT_TRUE(eventually([this] { return controller.panelModel()->query().isEmpty(); }));
    clock.advance(std::chrono::milliseconds(400));
    ASSERT_TRUE(eventually([this] { return !controller.panel()->isVisible(); }));
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(done);
    EXPECT_EQ(lines, (QStringList{"quickpanel open visible=true key=true query=prompt",
                                  "quickpanel after esc#1 visible=true query=''",
                                  "quickpanel after esc#2 visible=false"}));
}

// Escape closes the tray panel, but on a menu the panel opened it closes that menu alone.
TEST_F(QuickPanelControllerTest, EscapeClosesTheTrayPanelWhenThePanelIsNotActive)
{
    controller.install();
    QWidget tray;
    // This object name and install() are all the shown code gives to tie the widget to the
    // controller.
    tray.setObjectName(QStringLiteral("menuBarPanel"));
    tray.show();
    QApplication::setActiveWindow(&tray);
    ASSERT_TRUE(eventuallyActive(&tray));
    QMenu menu(&tray);
    menu.addAction(QStringLiteral("Quit Quillmoor"));
    menu.popup(tray.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(eventually([&] { return menu.isVisible(); }, 5'000));
    // Escape on the open menu closes only the menu, and the tray stays visible.
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(tray.isVisible());

    // Alt+Escape sent to the tray while the panel is not active hides it.
    QTest::keyClick(&tray, Qt::Key_Escape, Qt::AltModifier);
    EXPECT_FALSE(tray.isVisible());
}

} // namespace
