/*
 * Drives the library window end to end through a fixture that adds clips, opens the window and
 * advances its clock. Clicks, keys and context menus go to the card grid, the search field and the
 * side column. Assertions read the shared selection state, the model's filter, the clipboard and
 * the store. A helper class can pull a clip's card and wait for its text, name the focus holder,
 * and paint a standalone card widget so its foot can be compared with the grid's painting pixel by
 * pixel. Many tests loop over cases and add a fresh clip per case, so that clip becomes the newest
 * card. Steps are followed by settle or a polling wait, because the grid and the inspector change
 * only when rows arrive later, and keys often go to the window handle so they take the keyboard's
 * own route.
 */
#include "WindowFixture.h"
#include "common/Eventually.h"
#include "library/ImageFolder.h"
#include "ui/cards/ClipCard.h"
#include "ui/cards/MarkdownBody.h"
#include "ui/cards/PagedDocument.h"
#include "ui/cards/PagedScrollArea.h"
#include "ui/cards/TodayCard.h"
#include "ui/cards/TodayCardDrawing.h"
#include "ui/clipkit/DividerTabs.h"
#include "ui/clipkit/FaceDownPattern.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/inspector/CodeBlock.h"
#include "ui/inspector/NoteField.h"
#include "ui/inspector/ShelfMenuButton.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/EmptySlot.h"
#include "ui/kit/HUDLabel.h"
#include "ui/librarywindow/SearchChip.h"
#include "ui/librarywindow/SearchSuggestionsView.h"
#include "ui/librarywindow/SideColumn.h"
#include "ui/librarywindow/TokenSearchField.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Adds helpers on top of the window fixture: pulling a card and waiting for one of its texts,
// naming the focus holder, and the pixel comparison of card feet that the painting tests rely on.
class LibraryWindowTest : public WindowFixture
{
public:
    // The search field's line edit, the widget that typing and Escape are sent to in the search
    // tests.
    QLineEdit *field() { return view().searchField()->lineEdit(); }

    // Pulls the clip's card with a click and gives its text once it is shown whole; nullptr
    // when the card or the text never is.
    QWidget *pullShowing(const Clip &clip, const TextOf &textOf)
    {
        // The click lands on the card's centre in viewport coordinates. If it does not select the
        // clip, for example because the card is not under that point, the helper gives up at once
        // and does not wait.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centreOf(clip));
        if (state().selected() != clip.id)
            return nullptr;
        // Filled in by the wait below, so the last widget it found is the one returned.
        QWidget *text = nullptr;
        // The inspector and its text widgets are built after the click, so the wait asks the side
        // column again on every poll rather than keeping the first answer.
        const bool shown = eventually([&] {
            ClipInspector *inspector = view().side()->inspector();
            text = inspector ? textOf(*inspector) : nullptr;
            // Only a paged document has a completeness check; any other text counts as whole once
            // it is visible and laid out.
            auto *paged = qobject_cast<PagedDocument *>(text);
            // The 20 pixel height guards against a widget that is visible but not yet given its
            // real height by the layout.
            return text && text->isVisible() && text->height() > 20 &&
                   (!paged || paged->isComplete());
        });
        // A wait that times out returns nullptr, even if a text widget was found on the last poll.
        return shown ? text : nullptr;
    }

    // Names the widget with the keys, for a failure's message.
    static const char *keysHolder()
    {
        // The class name comes from the meta object and lives as long as the program, so the
        // returned pointer stays valid inside a failure message.
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->metaObject()->className() : "nothing";
    }

    // The library's card widget of a clip at a moment, as a picture of the card alone.
    QImage widgetCard(const Clip &clip, QSize size, const QDateTime &now, bool details = true)
    {
        // The widget is built on its own, with no parent, from the same kit, image folder and
        // ticker as the grid, so that its painting can stand as the reference for a grid card.
        ClipCard widget(kit, model().images().path(), nullptr, &ticker);
        widget.setClip(clip);
        widget.setNow(now);
        // The open action is what the card needs to draw its details button. Leaving it unset
        // gives the reference without the button.
        if (details)
            widget.setOpenAction([] {});
        // The card is placed at an offset inside the widget, and only its rectangle is grabbed, so
        // the image has exactly the requested size and holds the card alone.
        widget.setCardGeometry(QRect(QPoint(100, 100), size));
        return widget.grab(widget.cardRect()).toImage();
    }

    // How many pixels of a card's foot, its trailing half clear of the rounded corners, differ
    // between two pictures of the card.
    static int footDifference(const QImage &a, const QImage &b)
    {
        // The region starts at the middle column and stops 12 pixels short of the right edge, and
        // it covers the 30 rows that end 7 pixels above the bottom. For a 200 by 150 card that is
        // x 100 to 187 and y 114 to 143, which is 88 by 30, or 2640 pixels. If the image is 24
        // pixels wide or less, the width is zero or less and the count is 0.
        const QRect foot(a.width() / 2, a.height() - 36, a.width() / 2 - 12, 30);
        int count = 0;
        for (int y = foot.top(); y <= foot.bottom(); ++y) {
            for (int x = foot.left(); x <= foot.right(); ++x) {
                // Both images are read at the same coordinates, so they are expected to be the
                // same size, as the grid grab and the widget grab of the same card size are.
                const QColor p = a.pixelColor(x, y);
                const QColor q = b.pixelColor(x, y);
                // Addition binds before the comparison, so the sum of the three channel
                // differences is compared with 60, and the boolean result adds 1 or 0. For
                // example, (200,200,200) against (180,180,180) sums to 60 and does not count,
                // while against (170,180,180) it sums to 70 and counts.
                count += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                             std::abs(p.blue() - q.blue()) >
                         60;
            }
        }
        // Pixels that differ by 60 or less in total are treated as equal, so small antialiasing
        // differences between the grid and the widget do not count.
        return count;
    }
};

// A fresh window must show the default filter: the recent scope capped at 200 rows, with no query
// or kind.
TEST_F(LibraryWindowTest, OpensAsAQuillmoorWindowOnAllClipsWithTheGridFocused)
{
    add(QStringLiteral("first"));
    // The reference returned by open is the same view that view() gives later, and it is used here
    // for the subtitle and the tabs.
    LibraryView &shown = open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmoor"));
    EXPECT_EQ(window->minimumSize(), QSize(1000, 560));
    EXPECT_EQ(model().filter(),
              (LibraryFilter{.scope = LibraryFilter::Scope::recent(), .limit = 200}));
    EXPECT_TRUE(grid().hasFocus());
    // The subtitle counts clips in the scope, so a single clip reads in the singular.
    EXPECT_EQ(shown.subtitleLabel()->text(), QStringLiteral("All clips · 1 clip"));
    EXPECT_FALSE(shown.tabs()->arrowsShown()) << "every tab fits from the first showing";
}

// With the side column hidden, the grid spans the whole view in four columns. Pulling a card shows
// the 520 pixel side column at the window's right edge, and the grid drops to two columns.
TEST_F(LibraryWindowTest, FourColumnsAloneAndTwoBesideTheSideColumn)
{
    // The clip is dated two days back. It is checked only for column counts and for the pulled
    // card appearing.
    const Clip clip =
        add(QStringLiteral("yesterday's"), [&](Clip &c) { c.createdAt = c.createdAt.addDays(-2); });
    open();
    EXPECT_FALSE(view().side()->isVisible());
    // columnCount comes from the grid's own layout geometry, not from the widget width, so the
    // count checks the layout choice itself.
    EXPECT_EQ(grid().geometry().columnCount(), 4);
    EXPECT_EQ(grid().width(), view().width()) << "no strip after the grid's scroll bar";
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centreOf(clip));
    EXPECT_TRUE(view().side()->isVisible());
    EXPECT_EQ(grid().geometry().columnCount(), 2);
    // This is a lower bound, not an exact width, so small changes in the side column's margins do
    // not break the test.
    EXPECT_GE(grid().width(), 589);
    EXPECT_EQ(view().side()->width(), 520);
    EXPECT_EQ(view().side()->geometry().right(), view().rect().right())
        << "the side column ends at the window's edge";
    ASSERT_NE(view().side()->pulledCard(), nullptr);
}

TEST_F(LibraryWindowTest, KeysWalkActivateAndClearTheSelection)
{
    const Clip older = add(QStringLiteral("older"));
    const Clip newer = add(QStringLiteral("newer"));
    open();
    QTest::keyClick(&grid(), Qt::Key_Right);
    EXPECT_EQ(state().selected(), newer.id) << "nothing selected: the first card";
    QTest::keyClick(&grid(), Qt::Key_Right);
    EXPECT_EQ(state().selected(), older.id);

    // Return activates the selection. That copies the clip's text along with a self marker holding
    // "1", which the pasteboard watcher uses to know the copy came from this app.
    QTest::keyClick(&grid(), Qt::Key_Return);
    EXPECT_EQ(clipboardData(ClipboardFormats::plainText), QByteArray("older"));
    EXPECT_EQ(clipboardData(PasteboardWatcher::selfMarker), QByteArray("1"));
    HUDLabel *capsule = view().side()->capsule();
    EXPECT_TRUE(capsule->isVisible());
    // The capsule's flash lasts 1600 ms on the test clock. At 1599 ms it still shows, and one more
    // millisecond hides it, which pins the exact duration.
    library.clock->advance(1599ms);
    EXPECT_TRUE(capsule->isVisible());
    library.clock->advance(1ms);
    EXPECT_FALSE(capsule->isVisible());

    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_FALSE(state().selected());
    // The clipboard is emptied quietly first, so a format name seen after Enter could only come
    // from Enter itself.
    clipboard.copyQuietly({});
    QTest::keyClick(&grid(), Qt::Key_Enter);
    EXPECT_TRUE(clipboard.content().names().isEmpty()) << "Enter with nothing selected";
}

TEST_F(LibraryWindowTest, ClicksSelectActivateAndClear)
{
    const Clip clip = add(QStringLiteral("click me"));
    open();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centreOf(clip));
    EXPECT_EQ(state().selected(), clip.id);
    // A double click activates, the same as Return, so the clip's text reaches the clipboard.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, centreOf(clip));
    EXPECT_EQ(clipboardData(ClipboardFormats::plainText), QByteArray("click me"));
    // A point 5 pixels above the viewport's bottom at the far left holds no card when there is
    // only one clip, so the click falls on empty grid and clears the selection.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                      QPoint(10, grid().viewport()->height() - 5));
    EXPECT_FALSE(state().selected());
}

TEST_F(LibraryWindowTest, TheContextMenuRunsAVerbAndCopiedShowsOnThePulledCard)
{
    const Clip colour =
        add(QStringLiteral("#FF8800"), [](Clip &clip) { clip.kind = ClipKind::Color; });
    open();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centreOf(colour));
    // The pick is armed before the menu opens, because sending the context menu event blocks while
    // the menu runs its own loop.
    pickFromNextMenu(QStringLiteral("Copy hex"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(colour),
                            grid().viewport()->mapToGlobal(centreOf(colour)));
    QApplication::sendEvent(grid().viewport(), &event);
    // Exactly two formats must be present, the plain text and the self marker, which shows the
    // verb wrote nothing else.
    EXPECT_EQ(clipboard.content().names(),
              (QStringList{ClipboardFormats::plainText, PasteboardWatcher::selfMarker}));
    EXPECT_EQ(clipboardData(ClipboardFormats::plainText), QByteArray("#FF8800"));
    EXPECT_TRUE(view().side()->capsule()->isVisible());
}

TEST_F(LibraryWindowTest, ARightClickSelectsTheCardItsMenuIsFor)
{
    const Clip first = add(QStringLiteral("first"));
    const Clip second = add(QStringLiteral("second"));
    open();
    // The first clip is selected beforehand, so the menu must move the selection to the second
    // clip for the check to pass.
    state().setSelected(first.id);
    const QPoint at = centreOf(second);
    std::optional<QUuid> selectedWhileOpen;
    // A zero timer fires inside the menu's own event loop, so it can read the selection while the
    // menu is open and then close the menu without a choice.
    QTimer::singleShot(0, [&] {
        selectedWhileOpen = state().selected();
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid().viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid().viewport(), &event);
    // An optional is used so that a timer that never ran shows up as an empty value rather than as
    // a match.
    EXPECT_EQ(selectedWhileOpen, second.id);
    EXPECT_EQ(state().selected(), second.id) << "a menu closed without a choice keeps it";
}

// A skills repository's card installs from its pill; a press elsewhere on it only selects.
TEST_F(LibraryWindowTest, TheInstallPillOfASkillsCardInstallsItsRepository)
{
    // A URL clip with a skill repository reference draws an install pill on its card.
    const Clip repo = add(QStringLiteral("https://github.com/ada/skills"), [](Clip &clip) {
        clip.kind = ClipKind::Url;
        clip.skillRepo = SkillRepoRef{QStringLiteral("ada"), QStringLiteral("skills")};
    });
    open();
    const QRect card = grid().cardRect(idOf(repo));
    // The press 8 pixels below the card's top is on the card but away from the pill, so it only
    // selects and must not record an install.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                      QPoint(card.center().x(), card.top() + 8));
    EXPECT_EQ(state().selected(), repo.id);
    EXPECT_TRUE(installs.isEmpty());
    // The pill's rectangle is a floating-point rectangle from the grid, rounded out to whole
    // pixels. An empty result means no pill was drawn, and then clicking its centre would test
    // nothing.
    const QRect pill = grid().installPill(repo).toAlignedRect();
    ASSERT_FALSE(pill.isEmpty());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, pill.center());
    // installs is the fixture's record of install requests, and it must hold exactly this clip's
    // repository reference.
    EXPECT_EQ(installs, QList<SkillRepoRef>{*repo.skillRepo});
}

// The grid paints its cards as the library's card widgets look, details button and all.
TEST_F(LibraryWindowTest, GridCardsCarryTheDetailsButtonOfTheLibrarysCards)
{
    // Builds a clip editor for a given kind that also dates the clip three days back on the test
    // clock, so both cards show a date rather than a fresh age.
    const auto earlier = [this](ClipKind kind) {
        return [this, kind](Clip &clip) {
            clip.kind = kind;
            clip.createdAt = library.clock->now().addDays(-3);
        };
    };
    const QList<Clip> clips{add(QStringLiteral("a plain note"), earlier(ClipKind::Text)),
                            add(QStringLiteral("#3D7FD9"), earlier(ClipKind::Color))};
    open();
    for (const Clip &clip : clips) {
        const QRect card = grid().cardRect(idOf(clip));
        ASSERT_FALSE(card.isEmpty());
        // The grab is taken from the grid viewport at the card's rectangle, so it has the same
        // size as the reference widget built from card.size().
        const QImage painted = grid().viewport()->grab(card).toImage();
        const QDateTime now = library.clock->now();
        const int withButton = footDifference(painted, widgetCard(clip, card.size(), now, true));
        const int without = footDifference(painted, widgetCard(clip, card.size(), now, false));
        // The grid's painting must be much closer to the card with the button than to the card
        // without it. Fewer than half as many differing foot pixels means the button is drawn.
        EXPECT_LT(withButton, without / 2) << clip.text.toStdString();
    }
}

// A card's time turns when the clip's age does: a minute after the copy it says "1 min", as
// the tray's rows do, whatever second of the clock's minute the copy came at.
TEST_F(LibraryWindowTest, ACardsTimeTurnsWhenTheClipsAgeDoes)
{
    // The clock is moved to second 49 of its minute. The assertion below then pins the clip's copy
    // time at second 50.
    library.clock->advance(std::chrono::seconds(49 - library.clock->now().time().second()));
    const Clip clip = add(QStringLiteral("copied late in a minute"));
    ASSERT_EQ(clip.createdAt.time().second(), 50);
    open();
    // Sixty-five seconds after a copy at second 50, the clock reads second 55 of the next minute,
    // and the clip is 65 seconds old.
    library.clock->advance(65s);
    const QRect card = grid().cardRect(idOf(clip));
    const QImage painted = grid().viewport()->grab(card).toImage();
    // The grid card must match a card painted at the current time better than one painted at the
    // copy time, which shows the grid repainted when the age turned.
    const int asNow = footDifference(painted, widgetCard(clip, card.size(), library.clock->now()));
    const int asCopied = footDifference(painted, widgetCard(clip, card.size(), clip.createdAt));
    EXPECT_LT(asNow, asCopied / 2) << "the card still reads as it did when the clip was copied";
}

TEST_F(LibraryWindowTest, APictureCardShowsItsDetailsButtonWhileThePointerIsOnIt)
{
    // The picture is written to the library's images folder, which the fixture gives, and the clip
    // refers to the file by its local file URL.
    const QString file = library.imagesFolder() + QStringLiteral("/tall.png");
    QDir().mkpath(library.imagesFolder());
    // A tall image of 60 by 120 pixels in one flat colour gives a picture card with a plain foot,
    // so the details button is the only thing that can change it.
    QImage tall(60, 120, QImage::Format_RGB32);
    tall.fill(QColor(40, 90, 160));
    ASSERT_TRUE(tall.save(file));
    const Clip picture = add(QStringLiteral("a tall picture"), [&](Clip &clip) {
        clip.kind = ClipKind::Image;
        clip.imageURL = QUrl::fromLocalFile(file).toString();
    });
    open();
    const QRect card = grid().cardRect(idOf(picture));
    const auto shot = [&] { return grid().viewport()->grab(card).toImage(); };
    const QImage resting = shot();
    // A bare move with no button pressed is the hover that shows the button. It is sent straight
    // to the viewport, not through the test's mouse helpers.
    QMouseEvent move(QEvent::MouseMove, card.center(),
                     grid().viewport()->mapToGlobal(card.center()), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(grid().viewport(), &move);
    EXPECT_GT(footDifference(shot(), resting), 20) << "the button shows";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid().viewport(), &leave);
    // After the pointer leaves, the foot must match the resting picture exactly, with no differing
    // pixel left behind.
    EXPECT_EQ(footDifference(shot(), resting), 0) << "and goes with the pointer";
}

TEST_F(LibraryWindowTest, DeleteEndsTheMenuSetApartAndDrawnInRed)
{
    const Clip clip = add(QStringLiteral("note"));
    open();
    QStringList labels;
    bool separated = false;
    QImage shot;
    QRect copyRow;
    QRect deleteRow;
    // This runs inside the menu's loop once the menu is showing. It reads the labels, the
    // separator before the last item, a picture of the menu and the first and last rows, and then
    // closes the menu.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // An assertion inside the lambda only returns from the lambda. A missing menu then shows
        // up as the empty labels checked after the event returns.
        ASSERT_NE(menu, nullptr);
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions)
            labels.append(action->text());
        // Only the second-last action is checked, so this proves a separator sits directly above
        // Delete.
        separated = actions.size() > 1 && actions.at(actions.size() - 2)->isSeparator();
        shot = menu->grab().toImage();
        copyRow = menu->actionGeometry(actions.first());
        deleteRow = menu->actionGeometry(actions.last());
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(clip),
                            grid().viewport()->mapToGlobal(centreOf(clip)));
    QApplication::sendEvent(grid().viewport(), &event);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.last(), QStringLiteral("Delete"));
    EXPECT_TRUE(separated);
    // A pixel counts as red when red is above 180 and both green and blue are below 120. For
    // example, (220,60,60) counts and (200,150,150) does not.
    const auto redPixels = [&shot](const QRect &row) {
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                count += pixel.red() > 180 && pixel.green() < 120 && pixel.blue() < 120;
            }
        }
        return count;
    };
    // More than 10 red pixels in the Delete row, and none in the first row, shows that the red
    // belongs to Delete alone.
    EXPECT_GT(redPixels(deleteRow), 10);
    EXPECT_EQ(redPixels(copyRow), 0);
}

TEST_F(LibraryWindowTest, DeleteDeletesOnlyWhileTheGridHasTheKeyboard)
{
    const Clip keep = add(QStringLiteral("keep"));
    const Clip gone = add(QStringLiteral("gone"));
    open();
    state().setSelected(gone.id);
    // A Delete sent to the search field must not reach the clip. Only the second Delete, sent to
    // the grid, should delete.
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Delete);
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Delete);
    ASSERT_TRUE(settle());
    // Deletion sets deletedAt on the stored clip rather than removing the record, so the store can
    // still be asked for it.
    EXPECT_TRUE(library.store->clip(gone.id)->deletedAt);
    EXPECT_FALSE(library.store->clip(keep.id)->deletedAt);
    // The selected id outlives the clip, but the clip is no longer in the rows, so the selected
    // clip resolves to nothing.
    EXPECT_EQ(state().selected(), gone.id) << "the selection stays; the clip left the list";
    EXPECT_FALSE(state().selectedClip());
}

// A selection dragged in a text of the pulled card keeps the keyboard there: Ctrl+C copies
// it, Ctrl+A selects the whole text, the arrows no longer move the grid's selection, and
// Delete still deletes the clip. The keys come to the window as the keyboard sends them.
TEST_F(LibraryWindowTest, ATextOfThePulledCardKeepsTheKeysItWasSelectedIn)
{
    const QString lines = numberedLines().join(u'\n');
    const QString sentence = QStringLiteral("Take the second left after the bridge, then ");
    // Five copies of the sentence give a headline long enough to wrap, and trimming drops the
    // final trailing space.
    const QString headline = sentence.repeated(5).trimmed();
    struct Case
    {
        const char *name;
        std::function<void(Clip &)> clip;
        TextOf text;
        // What Ctrl+A then Ctrl+C puts on the clipboard.
        QString whole;
    };
    // Each case pairs a clip, the way to find its text in the inspector, and the text that
    // selecting all and copying must give.
    const QList<Case> cases{
        {"the text box",
         [](Clip &clip) {
             clip.title = QStringLiteral("Directions");
             clip.text = QStringLiteral("Take the second left\nthen park by the mill");
         },
         named("textBox"), QStringLiteral("Take the second left\nthen park by the mill")},
        {"the long headline", [&](Clip &clip) { clip.text = headline; }, named("headline"),
         headline},
        {"the paged text", [&](Clip &clip) { clip.text = lines; }, named("headline"), lines},
        {"a code block",
         [](Clip &clip) {
             clip.kind = ClipKind::Code;
             clip.text = QStringLiteral("let answer = 42;\nreturn answer;");
         },
         [](ClipInspector &inspector) { return inspector.findChild<CodeBlock *>(); },
         QStringLiteral("let answer = 42;\nreturn answer;")},
        {"the Markdown block",
         [](Clip &clip) {
             clip.kind = ClipKind::Markdown;
             clip.text = QStringLiteral("# Packing\n\n- tent\n- stove");
         },
         [](ClipInspector &inspector) { return inspector.findChild<MarkdownBody *>(); },
         // The text as it is shown, its bullets with it.
         QStringLiteral("Packing\n\n• tent\n• stove")},
    };
    // An older clip gives the grid a second card, so an arrow key that reached the grid would move
    // the selection away from the case's clip.
    add(QStringLiteral("an older clip"));
    open();
    // The keys below are sent to the window handle, so the window must be active for them to go
    // where a real keyboard's keys would.
    ASSERT_TRUE(eventuallyActive(window.get()));
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const Case &c : cases) {
        // Each case's clip is added after the window opens, so it becomes the newest card, and the
        // settle lets its row arrive before it is pulled.
        const Clip clip = add(c.name, c.clip);
        ASSERT_TRUE(settle()) << c.name;
        QWidget *shown = pullShowing(clip, c.text);
        ASSERT_NE(shown, nullptr) << c.name;
        // The clipboard is primed with a known value, so a copy that did nothing would leave
        // "primed" behind and be caught.
        clipboard->setText(QStringLiteral("primed"));

        // The press, move and release along y 10, from x 14 to x 120, drag a selection over part
        // of the text's first line.
        QTest::mousePress(shown, Qt::LeftButton, {}, QPoint(14, 10));
        QTest::mouseMove(shown, QPoint(120, 10));
        QTest::mouseRelease(shown, Qt::LeftButton, {}, QPoint(120, 10));
        // What the press set going is over.
        QCoreApplication::sendPostedEvents();
        // The dragged text must hold the keyboard focus, or the key clicks after it would go
        // elsewhere.
        EXPECT_EQ(QApplication::focusWidget(), shown) << c.name;
        QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        const QString part = clipboard->text();
        // A partial copy can only be checked as a non-empty piece of the whole text, since where
        // the drag lands in the text depends on the font.
        EXPECT_TRUE(part != u"primed" && !part.isEmpty() && c.whole.contains(part))
            << c.name << ": copied \"" << part.toStdString() << '"';

        QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), c.whole) << c.name;

        // With the text holding the keys, both arrows move within the text, so the grid's
        // selection must still be this clip.
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
        QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        EXPECT_EQ(state().selected(), clip.id) << c.name << ": an arrow moved the grid";

        // Delete is the exception: even from inside the text it deletes the pulled clip.
        QTest::keyClick(window->windowHandle(), Qt::Key_Delete);
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_TRUE(library.store->clip(clip.id)->deletedAt) << c.name;
    }
}

// A click in the pulled card beside its texts falls through to a container, which gives the
// keyboard back to the grid: the next arrow moves the selection.
TEST_F(LibraryWindowTest, AClickBesideThePulledCardsTextsLeavesTheKeysWithTheGrid)
{
    const Clip older = add(QStringLiteral("older"));
    // This clip is added last, so it is the first card, and Right moves from it to older.
    const Clip newer = add(QStringLiteral("Take the second left"),
                           [](Clip &clip) { clip.title = QStringLiteral("Directions"); });
    open();
    ASSERT_TRUE(eventuallyActive(window.get()));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centreOf(newer));
    ClipInspector *inspector = nullptr;
    // The inspector is built after the click, so the test waits for it to exist and show before
    // clicking inside its parent.
    ASSERT_TRUE(eventually([&] {
        inspector = view().side()->findChild<ClipInspector *>();
        return inspector && inspector->isVisible();
    }));
    // The inspector's margin, inside the card.
    QTest::mouseClick(inspector->parentWidget(), Qt::LeftButton, {}, QPoint(8, 8));
    // Any focus changes the click has posted are delivered before the focus widget is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    EXPECT_EQ(state().selected(), older.id);
}

// After a click in a text of the pulled card, a click on the column off its texts (on the
// blank foot, beside "Copy") or an Escape gives the keys back to the grid: the next arrow moves
// the selection, which the Escape left alone, and the column stays where the user has it.
TEST_F(LibraryWindowTest, AClickOffThePulledCardsTextsOrEscapeGivesTheKeysBackToTheGrid)
{
    const QStringList lines = numberedLines();
    struct Text
    {
        const char *name;
        std::function<void(Clip &)> clip;
        TextOf text;
    };
    const QList<Text> texts{
        {"the text box",
         [&](Clip &clip) {
             clip.title = QStringLiteral("Directions");
             clip.text = lines.mid(0, 80).join(u'\n');
         },
         named("textBox")},
        {"the paged text", [&](Clip &clip) { clip.text = lines.join(u'\n'); }, named("headline")},
    };
    // Moves the column to what the user acts on, which it gives, and the act.
    using Show = std::function<QWidget *(ClipInspector &, PagedScrollArea &)>;
    struct Act
    {
        const char *name;
        Show show;
        std::function<void(QWidget &)> act;
    };
    // Maps the widget's top-left corner into the column viewport's coordinates and checks that the
    // whole widget rectangle lies inside the visible viewport.
    const auto wholly = [](QWidget &widget, PagedScrollArea &column) {
        const QRect at(widget.mapTo(column.viewport(), QPoint()), widget.size());
        return column.viewport()->rect().contains(at);
    };
    // Scrolls the column to its end and returns the inspector's parent, whose bottom strip is the
    // blank foot clicked by the first act.
    const Show foot = [](ClipInspector &inspector, PagedScrollArea &column) {
        column.verticalScrollBar()->setValue(column.verticalScrollBar()->maximum());
        return inspector.parentWidget();
    };
    // Copy in view, after the paged text or above the text box.
    const Show copy = [&](ClipInspector &inspector, PagedScrollArea &column) -> QWidget * {
        // Only visible primary buttons count. The column is scrolled to its end first, and if the
        // button is not wholly in view there, back to the top. A button that still does not fit
        // gives nullptr, which fails the case.
        for (ActionButton *button : inspector.findChildren<ActionButton *>(u"primary"_s)) {
            if (!button->isVisible())
                continue;
            foot(inspector, column);
            if (!wholly(*button, column))
                column.verticalScrollBar()->setValue(0);
            return wholly(*button, column) ? button : nullptr;
        }
        return nullptr;
    };
    const QList<Act> acts{
        {"a click on the blank foot", foot,
         [](QWidget &content) {
             // The click is 8 pixels above the content's bottom edge, at its horizontal middle, so
             // it lands in the foot and not on a text.
             QTest::mouseClick(&content, Qt::LeftButton, {},
                               QPoint(content.width() / 2, content.height() - 8));
         }},
        {"a click beside Copy", copy,
         [](QWidget &button) {
             // The click goes to the button's parent, one button width plus 60 pixels right of the
             // button's centre, so it lands in the row beside Copy and not on the button itself.
             QTest::mouseClick(button.parentWidget(), Qt::LeftButton, {},
                               button.geometry().center() + QPoint(button.width() + 60, 0));
         }},
        {"Escape", foot,
         [this](QWidget &) { QTest::keyClick(window->windowHandle(), Qt::Key_Escape); }},
    };
    // before tracks the card that Right should reach next. Each new clip is newest, so Right from
    // it lands on the clip from the previous round.
    Clip before = add(QStringLiteral("an older clip"));
    open();
    ASSERT_TRUE(eventuallyActive(window.get()));
    for (const Text &t : texts) {
        for (const Act &a : acts) {
            const std::string name = std::string(t.name) + ", " + a.name;
            const Clip clip = add(t.name, t.clip);
            ASSERT_TRUE(settle()) << name;
            QWidget *text = pullShowing(clip, t.text);
            ASSERT_NE(text, nullptr) << name;
            ClipInspector *inspector = view().side()->inspector();
            // columnOf gives the paged scroll area around the inspector. Its scroll bar value is
            // what the test reads before and after each act.
            PagedScrollArea *column = columnOf(*inspector);
            ASSERT_NE(column, nullptr) << name;
            QScrollBar *bar = column->verticalScrollBar();

            // The keys go to the text, clicked at its top, which the column then leaves to show
            // what is acted on.
            bar->setValue(0);
            // The text is scrolled to the top first. If its top is above the viewport, mapFrom
            // gives a positive offset that moves the click into view. For example, a text starting
            // 40 pixels above the viewport gets y 45, while one starting below the viewport's top
            // gives a negative offset, clamped to 0, and gets y 5.
            const QPoint top(14, std::max(0, text->mapFrom(column->viewport(), QPoint()).y()) + 5);
            ASSERT_TRUE(text->rect().contains(top)) << name;
            QTest::mouseClick(text, Qt::LeftButton, {}, top);
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(QApplication::focusWidget(), text) << name;
            QWidget *target = a.show(*inspector, *column);
            ASSERT_NE(target, nullptr) << name;
            // The scroll position is read after show has moved the column, so the check below
            // catches only movement caused by the act itself.
            const int scrolled = bar->value();

            a.act(*target);
            // The keys may pass back to the grid through posted events, so the focus is polled
            // rather than read once.
            EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == &grid(); }))
                << name << ": the keys are with " << keysHolder();
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(bar->value(), scrolled) << name << ": the column moved";
            EXPECT_EQ(state().selected(), clip.id) << name;
            QTest::keyClick(window->windowHandle(), Qt::Key_Right);
            // Right must move from this clip to the previous round's clip, which proves the grid,
            // not the text, took the key.
            EXPECT_EQ(state().selected(), before.id) << name << ": Right left the selection";
            before = clip;
        }
    }
}

// A text of the pulled card that has the keys and is then dropped, its clip deleted with Delete
// or by a pull or its section built again for a pull's change, gives them back to the grid, not
// to whatever Qt would pass them to as if the user had tabbed there (a tab of the shelves, the
// note), and the column stays where the user has it. A clip copied meanwhile builds the tabs
// again, after the card in the order Tab follows.
TEST_F(LibraryWindowTest, ATextDroppedWithTheKeysGivesThemBackToTheGrid)
{
    const QStringList lines = numberedLines();
    const QString sentence = QStringLiteral("Take the second left after the bridge, then ");
    struct Text
    {
        const char *name;
        std::function<void(Clip &)> clip;
        TextOf find;
    };
    const QList<Text> texts{
        {"the text box",
         [](Clip &clip) {
             clip.title = QStringLiteral("Directions");
             clip.text = QStringLiteral("Take the second left\nthen park by the mill");
         },
         named("textBox")},
        {"the paged text", [&](Clip &clip) { clip.text = lines.join(u'\n'); }, named("headline")},
        {"a code block",
         [](Clip &clip) {
             clip.kind = ClipKind::Code;
             clip.text = QStringLiteral("let answer = 42;\nreturn answer;");
         },
         [](ClipInspector &inspector) { return inspector.findChild<CodeBlock *>(); }},
        {"the long headline", [&](Clip &clip) { clip.text = sentence.repeated(5).trimmed(); },
         named("headline")},
    };
    struct Drop
    {
        const char *name;
        std::function<void(const Clip &)> drop;
        // Whether the card stays, its column with it.
        bool stays;
    };
    // The first two drops remove the clip, and with it its card. The third only changes the text,
    // so the card and its column stay while the section is rebuilt.
    const QList<Drop> drops{
        {"Delete",
         [this](const Clip &) { QTest::keyClick(window->windowHandle(), Qt::Key_Delete); }, false},
        {"a pull deleting it", [this](const Clip &clip) { library.store->deleteClip(clip.id); },
         false},
        {"a pull changing it",
         [this](const Clip &clip) {
             // Appending a line changes the stored text, which comes back through the model as a
             // changed clip and rebuilds the section holding the focused text.
             library.store->update(clip.id, [](Clip &changed) { changed.text += u"\n(edited)"_s; });
         },
         true},
    };
    add(QStringLiteral("an older clip"));
    open();
    ASSERT_TRUE(eventuallyActive(window.get()));
    for (const Text &t : texts) {
        for (const Drop &d : drops) {
            const std::string name = std::string(t.name) + ", " + d.name;
            const Clip clip = add(t.name, t.clip);
            ASSERT_TRUE(settle()) << name;
            QWidget *text = pullShowing(clip, t.find);
            ASSERT_NE(text, nullptr) << name;
            auto *column = view().side()->findChild<PagedScrollArea *>();
            ASSERT_NE(column, nullptr) << name;
            // The column starts at the top, so the check below can tell whether the drop scrolled
            // it.
            column->verticalScrollBar()->setValue(0);
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(14, 8));
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(QApplication::focusWidget(), text) << name;
            // A clip copied while the text has the keys rebuilds the tabs, which puts new tab
            // widgets after the card in the Tab order, where Qt could otherwise hand the focus.
            add(QStringLiteral("copied meanwhile"));
            ASSERT_TRUE(settle()) << name;

            d.drop(clip);
            ASSERT_TRUE(settle()) << name;
            EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == &grid(); }))
                << name << ": the keys are with " << keysHolder();
            // Only a drop that keeps the card can be checked for the same column and an unchanged
            // scroll position. A deleted card takes its column away.
            if (d.stays) {
                ASSERT_EQ(view().side()->findChild<PagedScrollArea *>(), column) << name;
                EXPECT_EQ(column->verticalScrollBar()->value(), 0) << name << ": the column moved";
            }
            // Right must change the selection and leave it on a clip that is in the rows. That
            // holds whether the deleted clip's id stayed selected or an edit kept the clip.
            const std::optional<QUuid> selected = state().selected();
            QTest::keyClick(window->windowHandle(), Qt::Key_Right);
            EXPECT_NE(state().selected(), selected) << name << ": Right left the selection";
            EXPECT_TRUE(state().selectedClip()) << name;
        }
    }
}

// Ctrl+F, the desktop's key for finding, from anywhere in the window.
TEST_F(LibraryWindowTest, CtrlFPutsTheKeyboardInTheSearchFieldWithItsTextChosen)
{
    add(QStringLiteral("first"));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // "north" is typed first and the focus is then moved to the grid, so Ctrl+F starts from
    // outside the field.
    QTest::keyClicks(field(), QStringLiteral("north"));
    grid().setFocus();
    ASSERT_TRUE(grid().hasFocus());

    QTest::keyClick(&grid(), Qt::Key_F, Qt::ControlModifier);

    EXPECT_TRUE(field()->hasFocus());
    // The shortcut selects the field's whole text, so the typing that follows replaces "north"
    // with "gate" instead of adding to it.
    EXPECT_EQ(field()->selectedText(), QStringLiteral("north"));
    QTest::keyClicks(field(), QStringLiteral("gate"));
    EXPECT_EQ(field()->text(), QStringLiteral("gate"));
}

TEST_F(LibraryWindowTest, TypingSearchesInTheScopeKeepingTheSelectionAndCountsHitsPerShelf)
{
    const Clip idea =
        add(QStringLiteral("an idea"), [](Clip &clip) { clip.collection = Collection::Ideas; });
    add(QStringLiteral("some code"), [](Clip &clip) { clip.collection = Collection::Code; });
    open();
    // The selection is set before typing. The query must narrow the rows without clearing it or
    // switching the scope away from recent.
    state().setSelected(idea.id);
    QTest::keyClicks(field(), QStringLiteral("idea"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model().filter().query, QStringLiteral("idea"));
    EXPECT_EQ(model().filter().scope, LibraryFilter::Scope::recent());
    EXPECT_EQ(state().selected(), idea.id);
    // During a search, a shelf's tab exists only when the shelf has hits: the ideas shelf matches
    // "idea" and the code shelf does not.
    EXPECT_NE(view().tabs()->tab(LibraryScope::shelf(Collection::Ideas)), nullptr);
    EXPECT_EQ(view().tabs()->tab(LibraryScope::shelf(Collection::Code)), nullptr)
        << "a shelf without hits is left out";
}

// One paint per keystroke: the cards on show stay as they were, old rows and old marks,
// until the search's rows arrive, also when those rows are the ones already shown.
TEST_F(LibraryWindowTest, AKeystrokeKeepsTheCardsOnShowUntilItsRowsArrive)
{
    const Clip river = add(QStringLiteral("river bank"));
    add(QStringLiteral("bridge deck"));
    open();
    const QStringList both = grid().accessibleCardIds();
    ASSERT_EQ(both.size(), 2);

    // Right after the keys, before the rows arrive, the grid reports it is waiting and still lists
    // both cards.
    QTest::keyClicks(field(), QStringLiteral("riv"));
    EXPECT_TRUE(grid().awaitingRows());
    EXPECT_EQ(grid().accessibleCardIds(), both);
    ASSERT_TRUE(settle());
    EXPECT_EQ(grid().accessibleCardIds(), QStringList{idOf(river)});

    // "rive" matches the same single row as "riv". The settle must still succeed, which shows that
    // a search returning identical rows still finishes and repaints the cards.
    QTest::keyClick(field(), Qt::Key_E);
    EXPECT_TRUE(grid().awaitingRows());
    EXPECT_TRUE(settle()) << "the same rows again must still bring the new word to the cards";
    EXPECT_EQ(grid().accessibleCardIds(), QStringList{idOf(river)});
}

// The tabs change with the rows, as the cards do: the first key of a search does not count
// the hits of the unsearched list, and no key builds the tabs twice.
TEST_F(LibraryWindowTest, AKeystrokeChangesTheTabsOnceWhenItsRowsArrive)
{
    add(QStringLiteral("an idea"), [](Clip &clip) { clip.collection = Collection::Ideas; });
    add(QStringLiteral("some code"), [](Clip &clip) { clip.collection = Collection::Code; });
    open();
    // A guarded pointer to the code shelf's tab shows both whether the same widget survives and
    // whether it is later deleted.
    const QPointer<QWidget> code = view().tabs()->tab(LibraryScope::shelf(Collection::Code));
    ASSERT_NE(code, nullptr);

    QTest::keyClick(field(), Qt::Key_I);
    // The first key must not rebuild the tabs from the unsearched list. The same tab widget stays
    // until the search's rows arrive.
    EXPECT_EQ(view().tabs()->tab(LibraryScope::shelf(Collection::Code)), code)
        << "the tabs stay as they were until the search's rows arrive";
    ASSERT_TRUE(settle());
    EXPECT_EQ(view().tabs()->tab(LibraryScope::shelf(Collection::Code)), nullptr);
    const QPointer<QWidget> ideas = view().tabs()->tab(LibraryScope::shelf(Collection::Ideas));
    ASSERT_NE(ideas, nullptr);

    // "id" matches the same clip as "i", so the ideas tab must be the same widget, not one built
    // again.
    QTest::keyClick(field(), Qt::Key_D);
    ASSERT_TRUE(settle());
    EXPECT_EQ(view().tabs()->tab(LibraryScope::shelf(Collection::Ideas)), ideas)
        << "the same hits build no new tabs";
}

// A tab click during a search changes the scope, which builds the tabs again: the clicked
// tab must outlive its own click (the sanitizer build reports a use after free otherwise).
TEST_F(LibraryWindowTest, ATabClickedDuringASearchOutlivesItsClick)
{
    add(QStringLiteral("an idea note"), [](Clip &clip) { clip.collection = Collection::Ideas; });
    add(QStringLiteral("a code note"), [](Clip &clip) { clip.collection = Collection::Code; });
    open();
    // The search matches both clips, so the ideas, all and code tabs all exist for the loop below.
    QTest::keyClicks(field(), QStringLiteral("note"));
    ASSERT_TRUE(settle());
    for (const LibraryScope &scope : {LibraryScope::shelf(Collection::Ideas), LibraryScope::all(),
                                      LibraryScope::shelf(Collection::Code)}) {
        const QPointer<QWidget> tab = view().tabs()->tab(scope);
        ASSERT_NE(tab, nullptr) << scope.title().toStdString();
        // The click changes the scope, which rebuilds the tabs. The guarded pointer turning null
        // inside the click would mean the tab was deleted while handling its own click.
        QTest::mouseClick(tab, Qt::LeftButton);
        EXPECT_FALSE(tab.isNull()) << "deleted inside its click: " << scope.title().toStdString();
        EXPECT_EQ(state().scope(), scope);
        ASSERT_TRUE(settle());
        // After the click returns, the old tab must be deleted later, once the rebuild's deferred
        // deletions run.
        ASSERT_TRUE(eventually([&] { return tab.isNull(); })) << "an old tab is let go";
    }
}

TEST_F(LibraryWindowTest, SuggestionsBecomeChipsAndBackspaceTakesTheLastOneOff)
{
    open();
    field()->setFocus();
    // Typing "co" opens the suggestions, and Down highlights the first row, which must be the code
    // shelf.
    QTest::keyClicks(field(), QStringLiteral("co"));
    SearchSuggestionsView *list = view().suggestions();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(field(), Qt::Key_Down);
    ASSERT_GE(list->highlighted(), 0);
    EXPECT_EQ(list->rows()[list->highlighted()].text, QStringLiteral("Code"));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(view().searchField()->chips().size(), 1);
    EXPECT_EQ(field()->text(), QString());
    // Picking the suggestion turns it into a chip. The field's text empties, and the chip alone
    // makes the query "shelf:code".
    EXPECT_EQ(model().filter().query, QStringLiteral("shelf:code"));
    EXPECT_TRUE(field()->hasFocus());

    // Backspace in an empty field removes the last chip, and the query empties with it.
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_TRUE(view().searchField()->chips().isEmpty());
    EXPECT_EQ(model().filter().query, QString());
}

TEST_F(LibraryWindowTest, ReturnRemembersTheSearchAndEscapeHidesAndEmpties)
{
    open();
    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral("co"));
    SearchSuggestionsView *list = view().suggestions();
    ASSERT_TRUE(list->isVisible());
    // With no row highlighted, Return submits the typed text, which is recorded as a recent
    // search.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(state().search().recent(), QStringList{QStringLiteral("co")})
        << "nothing highlighted: Return submits";

    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(field()->text(), QString()) << "one Escape hides the list and empties the field";

    // Down in the empty field opens the list of recent searches, under a "Recent" header, with the
    // submitted "co" highlighted.
    QTest::keyClick(field(), Qt::Key_Down);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->rows().first().text, QStringLiteral("Recent"));
    EXPECT_EQ(list->rows()[list->highlighted()].query, QStringLiteral("co"));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(field()->text(), QStringLiteral("co")) << "the recent search comes back";
    EXPECT_EQ(model().filter().query, QStringLiteral("co"));
}

// One Escape ends any search, with or without words, while its suggestions show: the text
// and the chips go, and the tabs and the grid show the whole library again.
TEST_F(LibraryWindowTest, OneEscapeEndsTheSearchAndTheTabsAndGridFollow)
{
    add(QStringLiteral("an idea"), [](Clip &clip) { clip.collection = Collection::Ideas; });
    add(QStringLiteral("some code"), [](Clip &clip) { clip.collection = Collection::Code; });
    open();
    // The unsearched grid shows both clips; the same list must come back after each Escape.
    const QStringList all = grid().accessibleCardIds();
    ASSERT_EQ(all.size(), 2);
    // The Read shelf has no clips: its tab shows only while no search runs.
    const auto unsearchedTabs = [&] {
        return view().tabs()->tab(LibraryScope::shelf(Collection::Read)) != nullptr;
    };
    ASSERT_TRUE(unsearchedTabs());
    // Types a prefix, then Down and Return pick the first suggestion, which turns it into a chip.
    const auto pick = [&](const QString &typed) {
        QTest::keyClicks(field(), typed);
        QTest::keyClick(field(), Qt::Key_Down);
        QTest::keyClick(field(), Qt::Key_Return);
    };
    struct Case
    {
        const char *name;
        std::function<void()> search;
    } cases[] = {
        {"a chip alone, its list asked for again",
         [&] {
             pick(QStringLiteral("ide"));
             // The click in the field asks for the suggestions again, so Escape meets an open list
             // that holds only a chip.
             QTest::mouseClick(field(), Qt::LeftButton);
         }},
        {"a chip alone, its list closed by the pick", [&] { pick(QStringLiteral("ide")); }},
        {"a chip and a word",
         [&] {
             pick(QStringLiteral("cod"));
             QTest::keyClicks(field(), QStringLiteral("some"));
         }},
        {"a word alone", [&] { QTest::keyClicks(field(), QStringLiteral("idea")); }},
    };
    for (const Case &c : cases) {
        field()->setFocus();
        c.search();
        ASSERT_TRUE(settle()) << c.name;
        // Each search is built to match exactly one of the two clips, and the Read tab's absence
        // confirms the tabs are in search mode.
        ASSERT_EQ(grid().accessibleCardIds().size(), 1) << c.name;
        ASSERT_FALSE(unsearchedTabs()) << c.name;

        // A single Escape must clear the chips and the text together and bring back the full grid
        // and the unsearched tabs.
        QTest::keyClick(field(), Qt::Key_Escape);
        EXPECT_FALSE(view().suggestions()->isVisible()) << c.name;
        EXPECT_TRUE(view().searchField()->chips().isEmpty()) << c.name;
        EXPECT_EQ(field()->text(), QString()) << c.name;
        EXPECT_EQ(model().filter().query, QString()) << c.name;
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(grid().accessibleCardIds(), all) << c.name;
        EXPECT_TRUE(unsearchedTabs()) << c.name;
    }
}

TEST_F(LibraryWindowTest, TheSuggestionsCloseOnAPickAnEscapeAndAPressOnTheHeader)
{
    open();
    SearchSuggestionsView *list = view().suggestions();
    // The first suggestion row sits below the list's padding and header, so its centre is at
    // padding plus header height plus half a row.
    const QPoint firstSuggestion(list->width() / 2, SearchSuggestionsView::padding +
                                                        SearchSuggestionsView::headerHeight +
                                                        SearchSuggestionsView::rowHeight / 2);
    struct Ending
    {
        const char *name;
        std::function<void()> end;
    } endings[] = {
        {"a suggestion picked with Return",
         [&] {
             QTest::keyClick(field(), Qt::Key_Down);
             QTest::keyClick(field(), Qt::Key_Return);
         }},
        {"a suggestion picked with the mouse",
         [&] { QTest::mouseClick(list, Qt::LeftButton, {}, firstSuggestion); }},
        {"Escape", [&] { QTest::keyClick(field(), Qt::Key_Escape); }},
        {"a press on the subtitle",
         [&] { QTest::mouseClick(view().subtitleLabel(), Qt::LeftButton); }},
        {"a press on the toolbar", [&] { QTest::mouseClick(view().toolBar(), Qt::LeftButton); }},
    };
    // Each ending starts from an empty search with focus in the field, then types "co" to open the
    // list before ending it.
    for (const Ending &ending : endings) {
        state().search().setTokens({});
        state().search().setText({});
        field()->setFocus();
        QTest::keyClicks(field(), QStringLiteral("co"));
        ASSERT_TRUE(list->isVisible()) << ending.name;
        ending.end();
        EXPECT_FALSE(list->isVisible()) << ending.name;
        // The focus is cleared between cases so the next setFocus opens the list afresh.
        field()->clearFocus();
    }

    // Escape on a word without suggestions empties the field; the recent searches that an
    // empty field offers stay away too.
    field()->setFocus();
    // "qqqq" has no suggestions; Return records it as recent and the list stays hidden.
    QTest::keyClicks(field(), QStringLiteral("qqqq"));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_FALSE(state().search().recent().isEmpty());
    ASSERT_FALSE(list->isVisible());
    // Escape must empty the field without letting the recent searches that an empty field offers
    // pop up.
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(field()->text(), QString());
    EXPECT_FALSE(list->isVisible());
    // Only an explicit click in the field brings the list back, with its recent searches.
    QTest::mouseClick(field(), Qt::LeftButton);
    EXPECT_TRUE(list->isVisible()) << "a click in the field asks for the list again";
}

TEST_F(LibraryWindowTest, TheFilterMenuChoosesAKindAndOnTheReadShelfAnOrder)
{
    open();
    QToolButton *filter = view().filterButton();
    // The icon's 16 pixel picture is kept so the change to a filled symbol after choosing a kind
    // can be detected.
    const QImage plain = filter->icon().pixmap(16).toImage();
    pickFromNextMenu(QStringLiteral("Links"));
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_EQ(state().kind(), KindFilter::Links);
    EXPECT_EQ(model().filter().kind, KindFilter::Links);
    EXPECT_NE(filter->icon().pixmap(16).toImage(), plain) << "the filled symbol";

    // Emitting aboutToShow lets the menu build its entries without opening it, so the loop can
    // look for the order entry.
    const auto hasOrder = [&] {
        QMenu *menu = filter->menu();
        emit menu->aboutToShow();
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Best First"))
                return true;
        return false;
    };
    EXPECT_FALSE(hasOrder());
    // On the Read shelf the menu gains sort orders, and picking Newest First sets the model's read
    // sort.
    state().setScope(LibraryScope::shelf(Collection::Read));
    EXPECT_TRUE(hasOrder());
    pickFromNextMenu(QStringLiteral("Newest First"));
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_EQ(model().readSort(), LibraryFilter::Sort::Newest);
}

TEST_F(LibraryWindowTest, OpeningAClipFromTheDailyCardPullsIt)
{
    const Clip article = add(QStringLiteral("https://example.com/essay"), [](Clip &clip) {
        clip.kind = ClipKind::Url;
        clip.collection = Collection::Read;
        clip.title = QStringLiteral("An essay");
    });
    open();
    // The daily card loads its records after the window opens, so the test waits for the card,
    // then for its reading list and then for its rows to be laid out.
    ASSERT_TRUE(eventually([&] { return view().side()->todayCard() != nullptr; }));
    TodayCard *today = view().side()->todayCard();
    ASSERT_TRUE(eventually([&] { return !today->today().toRead.isEmpty(); }));
    // The layout is computed again from the card's record and content rectangle on each call, so
    // the rows tested are those the card would draw at that moment.
    const auto layout = [&] {
        return TodayCardDrawing::layout(today->record(), today->content()->rect());
    };
    ASSERT_TRUE(eventually([&] { return !layout().rows.isEmpty(); }));
    // The first row of the daily card's reading list is the essay, so a click at its centre
    // selects the article, and pulling it replaces the daily card.
    QTest::mouseClick(today->content(), Qt::LeftButton, {}, layout().rows[0].center().toPoint());
    EXPECT_EQ(state().selected(), article.id);
    ASSERT_TRUE(eventually([&] { return view().side()->pulledCard() != nullptr; }));
    EXPECT_EQ(view().side()->pulledClip(), article.id);
    EXPECT_EQ(view().side()->todayCard(), nullptr);
}

// A side column shorter than the day's card scrolls the card; it never squeezes its foot off.
TEST_F(LibraryWindowTest, AShortSideColumnScrollsTheDailyCardWhole)
{
    // One clip per shelf fills the daily card with as many entries as the shelves allow, making it
    // tall.
    for (const Collection shelf : allCollections())
        add(QStringLiteral("filed on ") + rawText(shelf),
            [shelf](Clip &clip) { clip.collection = shelf; });
    open();
    ASSERT_TRUE(eventually([&] { return view().side()->todayCard() != nullptr; }));
    // The view is tried at the window's minimum height and at 300 pixels. In both, the card's
    // content must keep its full height for its width and scroll rather than shrink.
    for (const int height : {window->minimumHeight(), 300}) {
        view().resize(window->minimumWidth(), height);
        QCoreApplication::processEvents();
        TodayCard *today = view().side()->todayCard();
        const int needed = today->content()->heightForWidth(today->content()->width());
        EXPECT_EQ(today->content()->height(), needed) << height;
    }
}

TEST_F(LibraryWindowTest, ADeckOfAgentClipsOpensFromAgents)
{
    // Clips that came from an agent are gathered into a single deck cell rather than one card
    // each.
    for (const char *text : {"step one", "step two", "step three"}) {
        add(QString::fromLatin1(text), [](Clip &clip) {
            clip.origin = ClipOrigin::Agent;
            clip.agentClient = QStringLiteral("Codex");
        });
    }
    open();
    ASSERT_EQ(grid().geometry().cells().size(), 1);
    // The cell's rectangle is in content coordinates, so it is shifted by the scroll bar value to
    // get a viewport point to click.
    const QPoint deck = grid()
                            .geometry()
                            .cells()
                            .first()
                            .rect.translated(0, -grid().verticalScrollBar()->value())
                            .center()
                            .toPoint();
    // Clicking the deck spreads it out by switching the scope to agents.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, deck);
    EXPECT_EQ(state().scope(), LibraryScope::agents());
    EXPECT_EQ(model().filter().scope, LibraryFilter::Scope::agents());
}

TEST_F(LibraryWindowTest, TheAgentsDeckExplainsItselfAndAClipCardDoesNot)
{
    // The note is dated three days back. The test then expects the first card to be the deck
    // rather than the note.
    const Clip note = add(QStringLiteral("a note of mine"),
                          [](Clip &clip) { clip.createdAt = clip.createdAt.addDays(-3); });
    for (const char *text : {"step one", "step two"}) {
        add(QString::fromLatin1(text), [](Clip &clip) {
            clip.origin = ClipOrigin::Agent;
            clip.agentClient = QStringLiteral("Codex");
        });
    }
    open();
    const QString help = QStringLiteral("Spread out: every clip from agents");
    const QString deckId = grid().accessibleCardIds().first();
    ASSERT_NE(deckId, idOf(note));
    EXPECT_EQ(grid().accessibleCard(deckId)->description, help);

    // A tooltip help event at a viewport point asks the grid for that card's tooltip.
    const auto hoverHelp = [&](QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, grid().viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid().viewport(), &event);
    };
    // The deck's tooltip must match its accessible description, while the note's card must show no
    // tooltip at all.
    hoverHelp(grid().cardRect(deckId).center());
    ASSERT_TRUE(eventually([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), help);
    hoverHelp(centreOf(note));
    EXPECT_TRUE(eventually([] { return !QToolTip::isVisible(); }));
}

TEST_F(LibraryWindowTest, NoMatchOutsideAllClipsOffersSearchAll)
{
    add(QStringLiteral("anything"));
    open();
    // In the pinned scope no clip matches "zebra", so the grid shows its empty slot with one
    // action that widens the search to all clips.
    state().setScope(LibraryScope::pinned());
    QTest::keyClicks(field(), QStringLiteral("zebra"));
    ASSERT_TRUE(settle());
    EmptySlot *empty = grid().emptySlot();
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->actions().size(), 1);
    empty->actions().first()->click();
    EXPECT_EQ(state().scope(), LibraryScope::all());
    ASSERT_TRUE(settle());
    // After the switch, either the empty slot is gone or it offers nothing.
    EXPECT_TRUE(!grid().emptySlot() || grid().emptySlot()->actions().isEmpty());
}

TEST_F(LibraryWindowTest, ASecretCardIsNeverDraggedOut)
{
    const Clip secret = add(QStringLiteral("hunter2"),
                            [](Clip &clip) { clip.sensitive = SensitiveReason::PasswordLike; });
    open();
    // The press and the 40 by 40 pixel move with the left button held are the gesture that would
    // start a drag from a normal card.
    QTest::mousePress(grid().viewport(), Qt::LeftButton, {}, centreOf(secret));
    QMouseEvent move(QEvent::MouseMove, centreOf(secret) + QPoint(40, 40),
                     grid().viewport()->mapToGlobal(centreOf(secret) + QPoint(40, 40)),
                     Qt::NoButton, Qt::LeftButton, {});
    // A drag would block here until dropped; none starts, so the move returns at once.
    QApplication::sendEvent(grid().viewport(), &move);
    QTest::mouseRelease(grid().viewport(), Qt::LeftButton, {}, centreOf(secret) + QPoint(40, 40));
    // Once released, no button may remain down, which would be the case if a drag loop were still
    // holding the mouse.
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
}

// A secret's pulled card is the plain back of a card holding the inspector: no lattice
// behind the inspector in either face.
TEST_F(LibraryWindowTest, APulledClipFoundSecretTurnsFaceDownInPlaceAndBack)
{
    const Clip clip = add(QStringLiteral("a picture's words"));
    open();
    state().setSelected(clip.id);
    IndexCard *card = view().side()->pulledCard();
    ASSERT_NE(card, nullptr);

    // The clip is first marked password-like, which turns the card face down, and then unmarked,
    // which turns it back to paper.
    struct Step
    {
        std::optional<SensitiveReason> sensitive;
        CardFace face;
    } steps[] = {{SensitiveReason::PasswordLike, CardFace::FaceDown},
                 {std::nullopt, CardFace::Paper}};
    for (const Step &step : steps) {
        // The change goes through the store, so the card learns of it through the model. The wait
        // polls the card's face.
        library.store->update(clip.id, [&](Clip &stored) { stored.sensitive = step.sensitive; });
        ASSERT_TRUE(eventually([&] { return card->face() == step.face; }));
        // The same card object must remain pulled, turned in place rather than replaced.
        EXPECT_EQ(view().side()->pulledCard(), card) << "the same clip, turned in place";
        EXPECT_EQ(card->findChild<FaceDownPattern *>(), nullptr);
    }
}

TEST_F(LibraryWindowTest, AShowingAfterACloseStartsOverOnAllClips)
{
    add(QStringLiteral("x"));
    open();
    state().setScope(LibraryScope::pinned());
    state().setKind(KindFilter::Code);
    // A guarded pointer to the view shows when the closed window's view is actually deleted.
    const QPointer<LibraryView> shown = window->view();
    window->close();
    EXPECT_EQ(window->view(), nullptr);
    ASSERT_TRUE(eventually([&] { return shown.isNull(); }));
    // The model's filter is changed while the window is closed. Reopening must reset both the
    // state and the filter to the defaults.
    model().setFilter(
        LibraryFilter{.scope = LibraryFilter::Scope::unsorted(), .query = QStringLiteral("old")});
    open();
    EXPECT_EQ(state().scope(), LibraryScope::all());
    EXPECT_EQ(model().filter(),
              (LibraryFilter{.scope = LibraryFilter::Scope::recent(), .limit = 200}));
}

TEST_F(LibraryWindowTest, ThePulledCardsInspectorRunsVerbsAndStartsAfreshForAnotherClip)
{
    const Clip colour =
        add(QStringLiteral("#FF8800"), [](Clip &clip) { clip.kind = ClipKind::Color; });
    const Clip note = add(QStringLiteral("a note"));
    open();
    state().setSelected(colour.id);
    ClipInspector *inspector = view().side()->inspector();
    ASSERT_NE(inspector, nullptr);
    // The inspector's options carry perform, copyOnly and editing hooks, all set for a pulled
    // card.
    ASSERT_TRUE(inspector->options().perform);
    EXPECT_TRUE(inspector->options().copyOnly);
    EXPECT_TRUE(inspector->options().editing);
    inspector->options().perform(
        ClipVerb::copyText(QStringLiteral("Copy hex"), QStringLiteral("#FF8800")));
    EXPECT_EQ(clipboardData(ClipboardFormats::plainText), QByteArray("#FF8800"));
    EXPECT_TRUE(view().side()->capsule()->isVisible());

    // Pinning through the inspector updates the stored clip, and the same inspector receives the
    // updated clip.
    inspector->options().perform(ClipVerb(ClipVerb::Action::Pin));
    ASSERT_TRUE(eventually([&] { return inspector->clip() && inspector->clip()->pinned; }));
    EXPECT_EQ(view().side()->inspector(), inspector) << "the same clip, updated in place";

    state().setSelected(note.id);
    ASSERT_NE(view().side()->inspector(), nullptr);
    // Selecting another clip builds a different inspector, and the capsule shown for the colour's
    // copy is hidden.
    EXPECT_NE(view().side()->inspector(), inspector);
    EXPECT_EQ(view().side()->inspector()->clip()->id, note.id);
    EXPECT_FALSE(view().side()->capsule()->isVisible()) << "the flash is the colour's";
}

// A topic longer than the pulled card is wide overflows its own line; the inspector and
// every text in it keep to the card.
TEST_F(LibraryWindowTest, ALongTopicNeverWidensThePulledCardsInspector)
{
    const Clip clip = add(QStringLiteral("a note"), [](Clip &c) {
        // A single tag far longer than the pulled card is wide gives the topic line that must
        // overflow on its own.
        c.tags = {QStringLiteral("the-history-of-municipal-water-supply-in-nineteenth-century")};
    });
    showWindow();
    // At the window's minimum area the side column is at its narrowest, where a wide tag would
    // push hardest.
    window->resize(LibraryWindow::minimumArea);
    ASSERT_TRUE(eventuallyExposed(window.get()));
    ASSERT_TRUE(settle());
    state().setSelected(clip.id);
    ClipInspector *inspector = view().side()->inspector();
    ASSERT_NE(inspector, nullptr);
    PagedScrollArea *scroll = columnOf(*inspector);
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(eventually([&] { return inspector->width() > 0; }));
    QCoreApplication::processEvents();
    // The scroll area's content must fit its viewport width, and the inspector must be at least
    // its minimum hint width.
    EXPECT_LE(scroll->content()->width(), scroll->viewport()->width());
    EXPECT_LE(inspector->minimumSizeHint().width(), inspector->width())
        << "squeezed below its minimum, the inspector cuts the right edge of its texts";
}

// The pulled card's column is taller than most inspectors. Clip after clip, as a user picks
// them, the note box keeps to its one line with its text level with its symbol; the spare
// height stays below the inspector.
TEST_F(LibraryWindowTest, ThePulledCardsNoteBoxKeepsToItsLinesInATallColumn)
{
    QStringList lines;
    // A 120-line text, an email address and a titled link are picked one after another in a 1200
    // by 900 window.
    for (int line = 1; line <= 120; ++line)
        lines.append(QStringLiteral("Line %1 of a long text that fills the pulled card").arg(line));
    const QList<Clip> picked{
        add(lines.join(u'\n')),
        add(QStringLiteral("ada@example.com"), [](Clip &clip) { clip.kind = ClipKind::Email; }),
        add(QStringLiteral("https://example.com/essays/slow-software"),
            [](Clip &clip) {
                clip.kind = ClipKind::Url;
                clip.title = QStringLiteral("In praise of slow software");
            }),
    };
    showWindow();
    window->resize(1200, 900);
    ASSERT_TRUE(eventuallyExposed(window.get()));
    ASSERT_TRUE(settle());
    for (const Clip &clip : picked) {
        state().setSelected(clip.id);
        ClipInspector *inspector = view().side()->inspector();
        ASSERT_NE(inspector, nullptr);
        // Laid out at its width, with a scroll bar if it needs one, and given at least its height.
        ASSERT_TRUE(eventually([&] {
            const int needed = inspector->heightForWidth(inspector->width());
            return needed > 0 && inspector->height() >= needed;
        }));
        auto *note = inspector->findChild<NoteField *>();
        ASSERT_NE(note, nullptr);
        // The note field's first label is its symbol, and its editor's top must line up with the
        // symbol's top.
        const auto *symbol = note->findChild<QLabel *>();
        ASSERT_NE(symbol, nullptr);
        const QString text = clip.text.left(40);
        EXPECT_EQ(note->height(), note->sizeHint().height()) << text.toStdString();
        EXPECT_EQ(note->editor()->y(), symbol->y()) << text.toStdString();
        // Equality means the inspector took only the height it needs, with the spare column height
        // left below it.
        EXPECT_EQ(inspector->height(), inspector->heightForWidth(inspector->width()))
            << text.toStdString();
    }
}

// An edit of the pulled clip's note goes to the store and comes back through the model; the
// inspector then leaves its parts as they were, with what the user was doing in them.
TEST_F(LibraryWindowTest, ANoteSavedForThePulledClipKeepsWhatTheUserIsDoingInItsInspector)
{
    // Starts something in the inspector and returns whether it is still going on.
    using Doing = std::function<std::function<bool()>(ClipInspector &)>;
    struct Case
    {
        const char *name;
        std::function<void(Clip &)> clip;
        Doing doing;
    };
    const QString wide = QStringLiteral("let answer = compute(%1);").arg(QString(200, u'x'));
    const QList<Case> cases{
        {"a selection in the body text",
         [](Clip &clip) {
             clip.title = QStringLiteral("Directions");
             clip.text = QStringLiteral("Take the second left after the bridge\nthen park");
         },
         [](ClipInspector &inspector) -> std::function<bool()> {
             // setSelection(5, 10) starts after "Take ", which is five characters, and takes the
             // next ten, so the selection reads "the second".
             auto *body = inspector.findChild<QLabel *>(QStringLiteral("textBox"));
             if (!body)
                 return [] { return false; };
             body->setSelection(5, 10);
             // The returned check holds a guarded pointer, so a label rebuilt and deleted by the
             // save reads as no longer doing.
             const QPointer<QLabel> kept(body);
             return [kept] { return kept && kept->selectedText() == u"the second"; };
         }},
        {"a listing scrolled sideways",
         [&wide](Clip &clip) {
             clip.kind = ClipKind::Code;
             clip.text = wide + QStringLiteral("\nreturn answer;");
         },
         [](ClipInspector &inspector) -> std::function<bool()> {
             auto *code = inspector.findChild<CodeBlock *>();
             if (!code)
                 return [] { return false; };
             const QImage before = code->grab().toImage();
             // A wheel event with no pixel delta and an angle delta of -240 on the x axis scrolls
             // the listing sideways. The picture before and after proves it moved.
             QWheelEvent wheel(QPointF(20, 20), code->mapToGlobal(QPointF(20, 20)), QPoint(),
                               QPoint(-240, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                               false);
             QCoreApplication::sendEvent(code, &wheel);
             const QImage scrolled = code->grab().toImage();
             const QPointer<CodeBlock> kept(code);
             // The check needs the scroll to have happened and the listing to still show the
             // scrolled picture, so a listing rebuilt back at its start fails.
             return [kept, before, scrolled] {
                 return before != scrolled && kept && kept->grab().toImage() == scrolled;
             };
         }},
        {"an open shelf menu", [](Clip &clip) { clip.collection = Collection::Ideas; },
         [](ClipInspector &inspector) -> std::function<bool()> {
             auto *button = inspector.findChild<ShelfMenuButton *>();
             if (!button)
                 return [] { return false; };
             // The shelf menu is popped up below its button without blocking, so the test can go
             // on while it shows.
             button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
             const QPointer<QMenu> kept(button->menu());
             return [kept] { return kept && kept->isVisible(); };
         }},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.name);
        const Clip clip = add(QStringLiteral("a clip"), sample.clip);
        // The window is opened only in the first case. Later cases reuse it, with each new clip
        // arriving through the model.
        if (!window)
            open();
        ASSERT_TRUE(settle());
        state().setSelected(clip.id);
        ClipInspector *inspector = view().side()->inspector();
        ASSERT_NE(inspector, nullptr);
        ASSERT_TRUE(eventually([&] { return inspector->width() > 0; }));
        QCoreApplication::processEvents();
        // The inspector's direct children are kept as guarded pointers, so a rebuilt part shows up
        // as a null or different entry in the comparison below.
        QList<QPointer<QWidget>> parts;
        for (QWidget *part : inspector->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            parts.append(part);
        const std::function<bool()> stillDoing = sample.doing(*inspector);
        ASSERT_TRUE(stillDoing());

        // The note is saved through the inspector's editing hook, and the wait lasts until the
        // saved note comes back on the inspector's clip.
        inspector->options().editing->setNote(QStringLiteral("saved while busy"));
        ASSERT_TRUE(eventually(
            [&] { return inspector->clip() && inspector->clip()->note == u"saved while busy"; }));
        // Deferred deletions are flushed, so any part the update removed is really gone before the
        // parts are compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view().side()->inspector(), inspector);
        EXPECT_TRUE(stillDoing());
        QList<QPointer<QWidget>> after;
        for (QWidget *part : inspector->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            after.append(part);
        EXPECT_EQ(after, parts) << "the same widgets, none built again";
        // An open shelf menu is closed, so the next case starts without a popup holding the mouse.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
}

TEST_F(LibraryWindowTest, ScreenReadersFindTheCardsByName)
{
    // The pinned clip is listed first even though it was added first, and its accessible
    // description reads "Pinned".
    add(QStringLiteral("first note"), [](Clip &clip) { clip.pinned = true; });
    add(QStringLiteral("second note"));
    open();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&grid());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names.append(list->child(i)->text(QAccessible::Name));
    EXPECT_EQ(names, (QStringList{QStringLiteral("first note"), QStringLiteral("second note")}));
    EXPECT_EQ(list->child(0)->text(QAccessible::Description), QStringLiteral("Pinned"));
    // indexOfChild must map the second child back to index 1, so a screen reader can locate each
    // card it was given.
    EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
}

} // namespace
