/*
 * Checks the inspector's editors as the library options give them: the shelf menu and rule undo,
 * adding and removing topics, saving the note, the layout of the topics label and of long chips,
 * the note's scroll bar and height, and keeping an editor's keys from host shortcuts. The Editing
 * fixture builds one inspector for a rule-filed clip with a topic and a note. InspectorHosts
 * records what the inspector reports back: shelves, rule undos, topic lists and notes. Showing
 * with gallery options removes every editor. Showing the same clip again keeps the editors and
 * what they hold.
 */
#include "InspectorFixture.h"
#include "InspectorHosts.h"
#include "common/ScrollBars.h"
#include "ui/inspector/NoteField.h"
#include "ui/inspector/ShelfMenuButton.h"
#include "ui/inspector/TagChip.h"
#include "ui/inspector/TagEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Filed by a rule, with one topic and a note, so every editor has something to show.
Clip filedClip()
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("Pick up the parcel"));
    clip.collection = Collection::Ideas;
    clip.ruleSite = QStringLiteral("post.example");
    clip.tags = {QStringLiteral("errands")};
    clip.note = QStringLiteral("Before noon");
    return clip;
}

// An inspector in the library window's setup; the desk and hosts come first.
class Editing : public testing::Test
{
protected:
    InspectorDesk desk;
    InspectorHosts hosts;
    std::unique_ptr<ClipInspector> inspector = desk.inspect(filedClip(), hosts.library());

    // Moves the focus to another top-level window, so the inspector's editor loses it the way it
    // would when the user clicks elsewhere; the field is destroyed when the method returns.
    void focusOut()
    {
        QLineEdit elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        elsewhere.setFocus();
        QCoreApplication::processEvents();
    }
};

TEST_F(Editing, ShelfMenuFilesTheClipAndUndoStopsTheRule)
{
    auto *menuButton = inspector->findChild<ShelfMenuButton *>();
    ASSERT_TRUE(menuButton);
    EXPECT_EQ(menuButton->accessibleName(), QStringLiteral("Shelf: Ideas. Move to another shelf"));
    const QList<QAction *> entries = menuButton->menu()->actions();
    // 9 entries, shelves only, because the clip's shelf comes from the rule; index 4 is the Tools
    // entry.
    ASSERT_EQ(entries.size(), 9);
    entries[4]->trigger();
    EXPECT_EQ(hosts.shelves, (QList<std::optional<Collection>>{Collection::Tools}));

    // The undo button exists for the rule-filed clip, and one click reports one undo.
    auto *undo = inspector->findChild<QAbstractButton *>(QStringLiteral("undoRule"));
    ASSERT_TRUE(undo);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(hosts.ruleUndos, 1);
}

TEST_F(Editing, UserShelfOffersLetDecideAndNoUndo)
{
    Clip clip = filedClip();
    clip.userCollection = Collection::Read;
    inspector->show(clip, hosts.library());
    EXPECT_FALSE(inspector->findChild<QAbstractButton *>(QStringLiteral("undoRule")));
    const QList<QAction *> entries = inspector->findChild<ShelfMenuButton *>()->menu()->actions();
    ASSERT_EQ(entries.size(), 11);
    // The last of the 11 entries hands the choice back, and the host receives no shelf.
    entries.last()->trigger();
    EXPECT_EQ(hosts.shelves, (QList<std::optional<Collection>>{std::nullopt}));
}

TEST_F(Editing, TopicsAreAddedByKeysAndRemovedByTheirButton)
{
    auto *editor = inspector->findChild<TagEditor *>();
    ASSERT_TRUE(editor);
    editor->field()->setFocus();
    // "cats", a fullwidth comma, " dogs, errands" and Return split into three names. Since
    // "errands" is already a topic, the report keeps it first, adds the new ones after it and does
    // not repeat it.
    QTest::keyClicks(editor->field(), QStringLiteral("cats"));
    // The fullwidth comma has no key of its own: it comes as typed text.
    QTest::sendKeyEvent(QTest::Click, editor->field(), Qt::Key_unknown, QStringLiteral("\uFF0C"),
                        Qt::NoModifier);
    QTest::keyClicks(editor->field(), QStringLiteral(" dogs, errands"));
    QTest::keyClick(editor->field(), Qt::Key_Return);
    const QStringList expected{QStringLiteral("errands"), QStringLiteral("cats"),
                               QStringLiteral("dogs")};
    // The separators report nothing; only Return reports, once.
    ASSERT_EQ(hosts.tags.size(), 1);
    EXPECT_EQ(hosts.tags.last(), expected);
    // The field is emptied once its topics are taken.
    EXPECT_TRUE(editor->field()->text().isEmpty());

    QList<TagChip *> chips = editor->findChildren<TagChip *>();
    const auto errands = std::find_if(chips.begin(), chips.end(),
                                      [](TagChip *chip) { return chip->tag() == u"errands"; });
    ASSERT_NE(errands, chips.end());
    // The first button inside the chip removes it, and the host gets the list that remains.
    QTest::mouseClick((*errands)->findChild<QAbstractButton *>(), Qt::LeftButton);
    EXPECT_EQ(hosts.tags.last(), (QStringList{QStringLiteral("cats"), QStringLiteral("dogs")}));
}

TEST_F(Editing, TheTopicsLabelSitsLevelWithTheFirstLineOfChips)
{
    // Lets the layout settle before positions are read.
    QCoreApplication::processEvents();
    const QList<QLabel *> labels = inspector->findChildren<QLabel *>();
    const auto topics = std::find_if(labels.begin(), labels.end(),
                                     [](QLabel *label) { return label->text() == u"Topics"; });
    ASSERT_NE(topics, labels.end());
    auto *chip = inspector->findChild<TagChip *>();
    ASSERT_TRUE(chip);
    // Gives an area's vertical middle in inspector coordinates; the label's contents rect keeps
    // its margins from shifting it.
    const auto middle = [this](QWidget *widget, QRect area) {
        return widget->mapTo(inspector.get(), area.topLeft()).y() + area.height() / 2.0;
    };
    // A 1 pixel tolerance allows for rounding of the halves.
    EXPECT_NEAR(middle(*topics, (*topics)->contentsRect()), middle(chip, chip->rect()), 1.0);
}

// A topic longer than a narrow column is wide: its chip is cut to the column, its text ends
// in an ellipsis, and its remove button stays in sight.
TEST_F(Editing, ALongTopicIsCutToTheColumnKeepingItsRemoveButton)
{
    const QString topic =
        QStringLiteral("the-history-of-city-water-supplies-in-the-nineteenth-century");
    ASSERT_EQ(topic.size(), 60);
    Clip clip = filedClip();
    clip.tags = {topic};
    // The rule's words and its undo make a shelf line wider than this column.
    clip.ruleSite.reset();
    constexpr int column = 260;
    auto narrow = desk.inspect(clip, hosts.library());
    // Sizes the inspector to the height it wants at the narrow width, so its layout runs at that
    // width.
    narrow->resize(column, narrow->heightForWidth(column));
    QCoreApplication::processEvents();
    // Fails early if the inspector refused the narrow width.
    ASSERT_EQ(narrow->width(), column);

    auto *chip = narrow->findChild<TagChip *>();
    ASSERT_TRUE(chip);
    auto *remove = chip->findChild<QAbstractButton *>();
    auto *text = chip->findChild<QLabel *>();
    ASSERT_TRUE(remove && text);
    const auto rightEdge = [&narrow](const QWidget *widget) {
        return widget->mapTo(narrow.get(), QPoint(widget->width(), 0)).x();
    };
    EXPECT_LE(rightEdge(chip), column);
    EXPECT_TRUE(remove->isVisibleTo(narrow.get()));
    EXPECT_LE(rightEdge(remove), rightEdge(chip));
    EXPECT_GT(remove->width(), 0);
    // The shown text is the topic's start plus an ellipsis, checked by dropping that last
    // character.
    EXPECT_TRUE(text->text().endsWith(u'…')) << text->text().toStdString();
    EXPECT_TRUE(topic.startsWith(text->text().chopped(1)));
    EXPECT_LE(rightEdge(text), remove->mapTo(narrow.get(), QPoint()).x());
    // The minimum width must fit the column too, or a layout could push the column wider.
    EXPECT_LE(narrow->minimumSizeHint().width(), column);
}

// The note, when longer than its room, scrolls with the kit's slim bar, not the stock one.
TEST_F(Editing, TheNoteScrollsWithTheSlimBar)
{
    auto *note = inspector->findChild<NoteField *>();
    ASSERT_TRUE(note);
    EXPECT_TRUE(isSlimScrollBar(*note->editor()->verticalScrollBar()));
}

TEST_F(Editing, UnchangedNoteSavesNothingAndReturnSavesAChange)
{
    auto *note = inspector->findChild<NoteField *>();
    ASSERT_TRUE(note);
    // Focus only counts once the inspector is the active window.
    QApplication::setActiveWindow(inspector.get());
    note->editor()->setFocus();
    // Leaving the note without a change reports nothing.
    focusOut();
    EXPECT_TRUE(hosts.notes.isEmpty());

    QApplication::setActiveWindow(inspector.get());
    note->editor()->setFocus();
    note->editor()->moveCursor(QTextCursor::End);
    // Shift+Return adds a line and plain Return saves, so the note reported is the old text, a
    // line break and the addition.
    QTest::keyClick(note->editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(note->editor(), QStringLiteral("ring twice"));
    QTest::keyClick(note->editor(), Qt::Key_Return);
    EXPECT_EQ(hosts.notes, QStringList{QStringLiteral("Before noon\nring twice")});
    focusOut();
    // Leaving after a save does not report the same note a second time.
    EXPECT_EQ(hosts.notes.size(), 1);
}

// The host's window shortcuts on the keys an editor uses stay quiet while it has the keyboard
// (Return, Enter and Escape in the note; Return and Enter in the topics field); from any other
// focus the same key press fires them.
TEST_F(Editing, TheEditorsKeysAreNotHostShortcuts)
{
    auto *note = inspector->findChild<NoteField *>();
    auto *topics = inspector->findChild<TagEditor *>();
    ASSERT_TRUE(note && topics);
    // A focusable child of the inspector outside the editors, from which the keys must still reach
    // the shortcut.
    auto *elsewhere = new QWidget(inspector.get());
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    elsewhere->show();
    const QList<std::pair<QWidget *, QList<Qt::Key>>> editors{
        {note->editor(), {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}},
        {topics->field(), {Qt::Key_Return, Qt::Key_Enter}},
    };
    for (const auto &[editor, keys] : editors) {
        for (const Qt::Key key : keys) {
            int fired = 0;
            // One window shortcut per key, deleted at the end of the pass, so only one exists at a
            // time.
            auto *shortcut = new QAction(inspector.get());
            shortcut->setShortcut(key);
            shortcut->setShortcutContext(Qt::WindowShortcut);
            inspector->addAction(shortcut);
            QObject::connect(shortcut, &QAction::triggered, [&fired] { ++fired; });
            QApplication::setActiveWindow(inspector.get());

            elsewhere->setFocus();
            QTest::keyClick(elsewhere, key);
            // ASSERT here: if the shortcut could not fire at all, the editor's check below would
            // pass without meaning.
            ASSERT_EQ(fired, 1) << "the shortcut fires from elsewhere, key " << key;

            editor->setFocus();
            QTest::keyClick(editor, key);
            // Still 1: the key pressed in the editor did not reach the shortcut.
            EXPECT_EQ(fired, 1) << editor->metaObject()->className() << " keeps key " << key;
            delete shortcut;
        }
    }
}

TEST_F(Editing, EditorsOutliveAnUpdateOfTheSameClipOnly)
{
    auto *note = inspector->findChild<NoteField *>();
    // Text typed into the note and not yet saved.
    note->editor()->setPlainText(QStringLiteral("Half typed"));
    Clip synced = filedClip();
    synced.note = QStringLiteral("From another device");
    // The same clip with a new note, as a sync would deliver it: the note editor and its
    // half-typed text stay.
    inspector->show(synced, hosts.library());
    EXPECT_EQ(inspector->findChild<NoteField *>(), note);
    EXPECT_EQ(note->text(), QStringLiteral("Half typed"));

    // A new id makes it another clip, so the note is rebuilt from the clip's value.
    synced.id = QUuid::createUuid();
    inspector->show(synced, hosts.library());
    ASSERT_TRUE(inspector->findChild<NoteField *>());
    EXPECT_EQ(inspector->findChild<NoteField *>()->text(), QStringLiteral("From another device"));
}

TEST_F(Editing, WithoutEditingNothingIsEditable)
{
    // The same inspector, shown with gallery options, drops every editor.
    inspector->show(filedClip(), InspectorHosts::gallery());
    EXPECT_FALSE(inspector->findChild<NoteField *>());
    EXPECT_FALSE(inspector->findChild<TagEditor *>());
    EXPECT_FALSE(inspector->findChild<ShelfMenuButton *>());
}

// Set above a stretch in a column taller than it needs, as the library's pulled card sets it,
// the inspector keeps to its height and its note box to its lines, the text level with the
// box's symbol: the spare height is the column's.
TEST(NoteBox, KeepsToItsLinesInAColumnTallerThanTheInspector)
{
    // detailsOnly picks the reader's options instead of the library's.
    struct Case
    {
        const char *name;
        Clip clip;
        bool detailsOnly;
    };
    Clip noted = clipOf(ClipKind::Text, QStringLiteral("Pick up the parcel"));
    noted.note = QStringLiteral("Before noon\nat the counter\nring twice");
    Clip link = clipOf(ClipKind::Url, QStringLiteral("https://example.com/essays/slow-software"));
    link.note = QStringLiteral("Read on the train");
    const QList<Case> cases{
        {"an address without a note", clipOf(ClipKind::Email, QStringLiteral("ada@example.com")),
         false},
        {"a text with a note of three lines", noted, false},
        {"a link's details beside the reader", link, true},
    };
    InspectorDesk desk;
    InspectorHosts hosts;
    for (const Case &test : cases) {
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        auto *inspector = new ClipInspector(desk.context);
        const ClipInspector::Options options = test.detailsOnly ? hosts.reader() : hosts.library();
        inspector->show(test.clip, options);
        layout->addWidget(inspector);
        // The stretch takes the column's spare height, so nothing pulls the inspector taller.
        layout->addStretch();
        column.resize(420, 900);
        column.show();
        // activate lays the column out now, before the next event pass.
        layout->activate();
        auto *note = inspector->findChild<NoteField *>();
        ASSERT_NE(note, nullptr) << test.name;
        const auto *symbol = note->findChild<QLabel *>();
        ASSERT_NE(symbol, nullptr) << test.name;
        // The note box keeps its hinted height rather than growing into the column.
        EXPECT_EQ(note->height(), note->sizeHint().height()) << test.name;
        EXPECT_EQ(note->editor()->y(), symbol->y()) << test.name;
        EXPECT_EQ(inspector->height(), inspector->heightForWidth(inspector->width())) << test.name;
    }
}

} // namespace
