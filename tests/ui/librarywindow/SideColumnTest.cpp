/*
 * Tests the side column that shows the selected clip's inspector. One test selects clips of
 * several kinds, each with tags too wide for one line of the facts, and requires the column's
 * layout passes to stop once it shows scrollable content. The other selects text inside the
 * inspector, feeds in a second copy of the same clip, and requires that the same inspector stays,
 * keeps the keyboard and the selection, and has exactly two of its widgets rebuilt. Both add clips
 * through the shared window fixture. The first test selects through the state and the second by
 * clicking the card.
 */
#include "ui/librarywindow/SideColumn.h"

#include "WindowFixture.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/LayoutQuiet.h"
#include "ui/cards/PagedDocument.h"
#include "ui/cards/PagedScrollArea.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/inspector/CodeBlock.h"
#include "ui/inspector/FactsGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>

#include <functional>

namespace {

using SideColumnTest = WindowFixture;

// Builds a Markdown note of one heading and 60 list lines, each with a link, long enough that the
// inspector's column must scroll.
QString quarterlyNotes()
{
    QString text = QStringLiteral("# Quarterly notes\n");
    for (int item = 1; item <= 60; ++item)
        text += QStringLiteral("- item %1 budget review on Friday with the whole team and "
                               "[link](https://example.org/%1)\n")
                    .arg(item);
    return text;
}

// A column that has laid itself out stays as it is while nothing changes: no part of it asks
// for its height again and again, whatever it shows, the column scrolling.
TEST_F(SideColumnTest, ASettledColumnLaysNothingOutAgain)
{
    // Numbered lines, joined with a trailing newline, give the long plain text of the paged case.
    const QString lines = numberedLines().join(u'\n') + u'\n';
    QString code;
    for (int line = 1; line <= 40; ++line)
        code += QStringLiteral("let value%1 = compute(%1);\n").arg(line);
    // Each case only fills in the clip before it is added; the tags set below are common to all
    // cases.
    struct Case
    {
        const char *name;
        std::function<void(Clip &)> clip;
    };
    const QList<Case> cases{
        {"a long Markdown block",
         [](Clip &clip) {
             clip.kind = ClipKind::Markdown;
             clip.text = quarterlyNotes();
         }},
        {"key points",
         [](Clip &clip) {
             clip.kind = ClipKind::Url;
             clip.text = QStringLiteral("https://example.org/committee");
             clip.title = QStringLiteral("The committee's report");
             clip.summary = QStringLiteral("What the committee found, and what it asks for.");
             QStringList points;
             for (int point = 1; point <= 12; ++point)
                 points.append(QStringLiteral("Finding %1: the budget for the year holds, with "
                                              "a reserve kept for the spring")
                                   .arg(point));
             clip.keyPoints = points;
         }},
        {"a paged text", [&lines](Clip &clip) { clip.text = lines; }},
        {"a code block",
         [&code](Clip &clip) {
             clip.kind = ClipKind::Code;
             clip.text = code;
         }},
    };
    add(QStringLiteral("an older clip"));
    showWindow();
    window->resize(1200, 560);
    ASSERT_TRUE(eventuallyExposed(window.get()));
    ASSERT_TRUE(settle());
    // The watcher covers the side column from here on, counting its layout passes so that
    // settles() can tell whether they have stopped.
    LayoutQuiet layouts(*view().side());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Topics that would stand wider in one line than the column is: the facts ask for
        // more width than they get.
        const Clip clip = add(QStringLiteral("a clip"), [&c](Clip &clip) {
            // The case's own fields go first and the six tags after, so every case has the same
            // overflowing facts whatever its kind.
            c.clip(clip);
            clip.tags = {QStringLiteral("budget"),    QStringLiteral("planning"),
                         QStringLiteral("finance"),   QStringLiteral("meetings"),
                         QStringLiteral("quarterly"), QStringLiteral("team")};
        });
        ASSERT_TRUE(settle());
        state().setSelected(clip.id);
        ClipInspector *inspector = view().side()->inspector();
        ASSERT_NE(inspector, nullptr);
        PagedScrollArea *scroll = columnOf(*inspector);
        ASSERT_NE(scroll, nullptr);
        // The wait holds until the inspector is visible, any paged document has finished paging
        // and the scroll bar has a range, so the layout passes judged next are those of a column
        // with content to scroll.
        ASSERT_TRUE(eventually([&] {
            const auto *pages = inspector->findChild<PagedDocument *>();
            return inspector->isVisible() && (!pages || pages->isComplete()) &&
                   scroll->verticalScrollBar()->maximum() > 0;
        })) << "the column scrolls its whole content";

        EXPECT_TRUE(layouts.settles())
            << "laid out " << layouts.count() << " times in the last second";
    }
}

// Copied again, with Ctrl+C from its inspector or elsewhere, the shown clip counts one more
// copy and nothing else of it changes: its inspector stays as it was, with the text selected
// in it, and only the row that counts the copies is built again.
TEST_F(SideColumnTest, ACopyOfTheShownClipKeepsItsInspectorAndItsSelection)
{
    const QString lines = numberedLines().join(u'\n') + u'\n';
    struct Case
    {
        const char *name;
        ClipKind kind;
        QString text;
        std::optional<QString> title;
        // The text of the inspector that the case selects in.
        TextOf find;
    };
    const QList<Case> cases{
        {"the text box", ClipKind::Text, QStringLiteral("Take the second left\nthen park"),
         QStringLiteral("Directions"), named("textBox")},
        {"the headline", ClipKind::Text, QStringLiteral("Take the second left"), std::nullopt,
         named("headline")},
        {"a code block", ClipKind::Code, QStringLiteral("let answer = 42;\nreturn answer;"),
         QStringLiteral("The answer"),
         [](ClipInspector &inspector) { return inspector.findChild<CodeBlock *>(); }},
        {"a paged text", ClipKind::Text, lines, QStringLiteral("Lines"),
         [](ClipInspector &inspector) { return inspector.findChild<PagedDocument *>(); }},
        {"the source among the facts", ClipKind::Text, QStringLiteral("Meet at noon\nby the gate"),
         QStringLiteral("Meeting"),
         [](ClipInspector &inspector) -> QWidget * {
             // Looks down column 0 of the facts' grid layout for the label reading From and
             // returns the first label inside the widget beside it. Gives null when there are no
             // facts, no grid layout or no such row.
             auto *facts = inspector.findChild<FactsGrid *>();
             auto *grid = facts ? qobject_cast<QGridLayout *>(facts->layout()) : nullptr;
             for (int row = 0; grid && row < grid->rowCount(); ++row) {
                 QLayoutItem *label = grid->itemAtPosition(row, 0);
                 auto *name = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
                 if (name && name->text() == u"From")
                     return grid->itemAtPosition(row, 1)->widget()->findChild<QLabel *>();
             }
             return nullptr;
         }},
    };
    // What Ctrl+C copies from the text now.
    const auto selectedIn = [](QWidget *text) {
        if (auto *label = qobject_cast<QLabel *>(text))
            return label->selectedText().replace(QChar::ParagraphSeparator, u'\n');
        if (auto *code = qobject_cast<CodeBlock *>(text))
            return code->selectedText();
        if (auto *pages = qobject_cast<PagedDocument *>(text))
            return pages->selectedText();
        // Any other widget gives an empty string, which the check on the selection below rejects.
        return QString();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Clip clip = add(c.text, [&c](Clip &clip) {
            clip.kind = c.kind;
            clip.title = c.title;
            // The stored hash is that of the text, and the copy ingested below has the same
            // trimmed text, which is the copy the test expects to count against this clip.
            clip.contentHash = ContentHash::ofText(c.text);
            clip.sourceApp = QStringLiteral("org.gnome.Terminal");
        });
        // The window opens for the first case only. Later cases reuse it, which is why the new
        // card is clicked to select it.
        if (!window)
            open();
        ASSERT_TRUE(settle());
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centreOf(clip));
        ASSERT_EQ(state().selected(), clip.id);
        ClipInspector *inspector = view().side()->inspector();
        ASSERT_NE(inspector, nullptr);
        ASSERT_TRUE(eventually([&] {
            const auto *paged = inspector->findChild<PagedDocument *>();
            const QWidget *text = c.find(*inspector);
            return text && text->isVisible() && (!paged || paged->isComplete());
        }));
        // A QPointer reads back as null if the text widget is deleted, so the focus and selection
        // checks cannot compare against a freed widget.
        const QPointer<QWidget> text = c.find(*inspector);
        // Clicked into, the text takes the keyboard.
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(8, 8));
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        const QString selected = selectedIn(text);
        ASSERT_FALSE(selected.isEmpty());
        // Every widget of the inspector is held by a QPointer before the copy. Each one deleted
        // afterwards reads as null, which is how the rebuilt widgets are counted.
        QList<QPointer<QWidget>> parts;
        for (QWidget *part : inspector->findChildren<QWidget *>())
            parts.append(part);

        // Five seconds pass so that the ingested copy is a later event than the first one.
        library.clock->advance(std::chrono::seconds(5));
        // The second copy comes in through the model with the same trimmed text and a plain-text
        // type, as a copy from elsewhere would arrive.
        model().ingest(CopyEvent{.text = c.text.trimmed(),
                                 .pasteboardTypes = {QStringLiteral("text/plain")},
                                 .sourceApp = QStringLiteral("quillmoor"),
                                 .at = library.clock->now()});
        ASSERT_TRUE(eventually([&] {
            return view().side()->inspector() && view().side()->inspector()->clip() &&
                   view().side()->inspector()->clip()->copyCount == 2;
        })) << "the copy counts for the clip shown";
        // Deferred deletes run now, so widgets replaced by deleteLater are gone and their pointers
        // are null before they are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view().side()->inspector(), inspector);
        // Two nulls, for the label and the value of the copy count's row. More would mean that
        // other parts of the inspector were rebuilt.
        EXPECT_EQ(std::count(parts.begin(), parts.end(), nullptr), 2)
            << "only the label and the value of the copies' row are built again";
        EXPECT_EQ(QApplication::focusWidget(), text);
        EXPECT_EQ(selectedIn(text), selected);
    }
}

} // namespace
