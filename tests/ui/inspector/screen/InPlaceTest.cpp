/*
 * Checks that showing a clip again in an existing ClipInspector updates it in place instead of
 * rebuilding it. Refreshes that leave the clip unchanged must keep every direct child widget and
 * emit no rebuilt signal. An edit may replace only the parts whose inputs it touches. Each case
 * records the parts through QPointer before the second show, flushes deferred deletes so dropped
 * parts read as null, and then compares. The updated inspector is also drawn against one made
 * fresh for the edited clip, so a kept part that missed a change shows as a pixel difference.
 */
#include "InspectorFixture.h"
#include "InspectorHosts.h"
#include "common/Eventually.h"
#include "common/WidgetTexts.h"
#include "ui/inspector/ActionRow.h"
#include "ui/inspector/InspectorFacts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// Thirty numbered code lines, shelved in Code with one tag, so the inspector holds a code block
// part.
Clip listingClip()
{
    QStringList lines;
    for (int line = 1; line <= 30; ++line)
        lines.append(QStringLiteral("let value%1 = compute(%1);").arg(line));
    Clip clip = clipOf(ClipKind::Code, lines.join(u'\n'));
    clip.collection = Collection::Code;
    clip.tags = {QStringLiteral("rust")};
    return clip;
}

// A titled link with a reading time and no readAt; the "read" cases below set readAt a minute
// after creation.
Clip unreadLink()
{
    Clip clip = clipOf(ClipKind::Url, QStringLiteral("https://example.org/articles/bread"));
    clip.title = QStringLiteral("The slow bread movement");
    clip.collection = Collection::Read;
    clip.readingMinutes = 7;
    return clip;
}

// Two-line text with a title, the starting clip of most edits below.
Clip titledText()
{
    Clip clip = clipOf(ClipKind::Text, QStringLiteral("Bring the spare keys\nand the ladder"));
    clip.title = QStringLiteral("Saturday");
    clip.collection = Collection::Ideas;
    return clip;
}

// Joins every text in the widget tree with line breaks, so a test can look for a word anywhere in
// the inspector.
QString shownText(const QWidget &root)
{
    return everyText(root).join(u'\n');
}

// Holds QPointer so a part deleted by a rebuild reads as null instead of dangling; only direct
// children of the inspector count as parts.
QList<QPointer<QWidget>> sections(ClipInspector &inspector)
{
    QList<QPointer<QWidget>> kept;
    for (QWidget *child : inspector.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        kept.append(child);
    return kept;
}

// What a host's refreshes do to the clip it shows without changing it: the side column
// shows it again with new options on every list change, new copy and "Copied" flash.
struct Refresh
{
    const char *name;
    // Takes desk, hosts, inspector and clip so each refresh uses only what it needs.
    std::function<void(InspectorDesk &, InspectorHosts &, ClipInspector &, const Clip &)> run;
};

// One refresh moves the desk clock a minute; the other shows the same clip again with newly made
// library options, whose callbacks are new std::function objects.
const QList<Refresh> refreshes{
    {"the minute passes", [](InspectorDesk &desk, InspectorHosts &, ClipInspector &,
                             const Clip &) { desk.clock.advance(1min); }},
    {"the host shows it again", [](InspectorDesk &, InspectorHosts &hosts, ClipInspector &inspector,
                                   const Clip &clip) { inspector.show(clip, hosts.library()); }},
};

TEST(InPlaceTest, RefreshesKeepEveryWidgetOfTheSameClip)
{
    // A listing and a titled text, so a code block and a plain text body are both checked against
    // each refresh.
    for (const Clip &clip : {listingClip(), titledText()}) {
        for (const Refresh &refresh : refreshes) {
            InspectorDesk desk;
            InspectorHosts hosts;
            auto inspector = desk.inspect(clip, hosts.library());
            const QList<QPointer<QWidget>> before = sections(*inspector);
            // The spy starts after inspect, so only a rebuild caused by the refresh is counted.
            QSignalSpy rebuilt(inspector.get(), &ClipInspector::rebuilt);
            refresh.run(desk, hosts, *inspector, clip);
            // A part dropped with deleteLater is deleted only when DeferredDelete events run;
            // sending them here nulls its QPointer before the comparison.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(rebuilt.count(), 0) << refresh.name;
            // QList<QPointer> compares element by element, so both the identity and the order of
            // the parts must be unchanged.
            EXPECT_EQ(sections(*inspector), before) << refresh.name;
        }
    }
}

// An edit of the shown clip as the store hands it back, and how many of the inspector's parts
// show what it changed.
struct Edit
{
    const char *name;
    Clip clip;
    std::function<void(Clip &)> change;
    // How many of the direct children seen before the edit are gone or no longer children of the
    // inspector afterwards.
    int partsBuiltAgain;
};

// Sizes the widget 420 wide at its height for that width and lets pending events run before
// grabbing, so two widgets with the same content give equal images.
QImage drawn(QWidget &widget)
{
    widget.resize(420, widget.heightForWidth(420));
    QCoreApplication::processEvents();
    return widget.grab().toImage();
}

// Updated in place, the inspector draws what one made for the edited clip draws, and the parts
// the edit does not touch are the same widgets as before.
TEST(InPlaceTest, AnEditBuildsAgainOnlyThePartsItChanges)
{
    // The note and topic edits expect every part kept; the shelf, server title and read edits
    // expect exactly one part replaced.
    const QList<Edit> edits{
        {"a note", titledText(), [](Clip &clip) { clip.note = QStringLiteral("ring first"); }, 0},
        {"a topic", titledText(),
         [](Clip &clip) { clip.userTags = QStringList{QStringLiteral("errands")}; }, 0},
        {"a shelf", titledText(), [](Clip &clip) { clip.userCollection = Collection::Reference; },
         1},
        {"a title from the server", titledText(),
         [](Clip &clip) { clip.title = QStringLiteral("Sunday"); }, 1},
        {"a topic on a listing", listingClip(),
         [](Clip &clip) { clip.userTags = QStringList{QStringLiteral("python")}; }, 0},
        {"a link read", unreadLink(), [](Clip &clip) { clip.readAt = clip.createdAt.addSecs(60); },
         1},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        InspectorDesk desk;
        InspectorHosts hosts;
        auto inspector = desk.inspect(edit.clip, hosts.library());
        const QList<QPointer<QWidget>> before = sections(*inspector);
        Clip edited = edit.clip;
        edit.change(edited);
        // Makes sure the change really differs from the clip, or a count of zero would pass
        // without testing anything.
        ASSERT_NE(edited, edit.clip);
        inspector->show(edited, hosts.library());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A part counts as kept only if it still exists and its parent is still the inspector;
        // with six parts before and five kept, one counts as built again.
        const qsizetype kept = std::count_if(before.begin(), before.end(), [&](const auto &part) {
            return part && part->parentWidget() == inspector.get();
        });
        EXPECT_EQ(before.size() - kept, edit.partsBuiltAgain);

        // An inspector made directly from the edited clip is the reference drawing.
        auto fresh = desk.inspect(edited, hosts.library());
        EXPECT_EQ(drawn(*inspector), drawn(*fresh));
    }
}

// A part by the type of its widget; a row of widgets by the type of the first.
QString partType(const QWidget &widget)
{
    // A plain QWidget with children is named after its first child, recursively: a QWidget whose
    // first child is a QWidget holding an InkLabel gives "row of row of InkLabel".
    const QString type = QString::fromLatin1(widget.metaObject()->className());
    const QList<QWidget *> row = widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Any other class, or a plain QWidget with no children, is named by its class alone.
    if (type != QLatin1String("QWidget") || row.isEmpty())
        return type;
    return QStringLiteral("row of ") + partType(*row.first());
}

// The parts of the column in their order.
QList<QPointer<QWidget>> column(ClipInspector &inspector)
{
    // Follows layout order and skips items without a widget, such as spacers; unlike sections,
    // children outside the layout are not counted.
    QList<QPointer<QWidget>> parts;
    for (int index = 0; index < inspector.layout()->count(); ++index) {
        if (QWidget *widget = inspector.layout()->itemAt(index)->widget())
            parts.append(widget);
    }
    return parts;
}

Clip digestClip()
{
    // Adds a summary and key points to the titled text; its key-points change below expects a
    // DigestCard part.
    Clip clip = titledText();
    clip.summary = QStringLiteral("Tools for the weekend");
    clip.keyPoints = QStringList{QStringLiteral("keys"), QStringLiteral("ladder")};
    return clip;
}

Clip pictureLink()
{
    // Adds a picture address to the link; its change below expects an InspectorHero part.
    Clip clip = unreadLink();
    clip.imageURL = QStringLiteral("https://example.org/bread.png");
    return clip;
}

// One input of what the parts are drawn from, changed, and the parts that show it.
struct InputChange
{
    const char *input;
    Clip clip;
    std::function<void(Clip &)> change;
    // The types, in the new column order, of the parts that were not in the column before the
    // change.
    QStringList partsBuiltAgain;
    // False shows the clip with gallery options instead of library ones.
    bool editable = true;
};

// A part whose key forgets an input stays as it was and draws unlike a fresh inspector; a key
// that holds more than its part shows builds parts again that nothing changed.
TEST(InPlaceTest, ChangingAnInputBuildsAgainExactlyThePartThatShowsIt)
{
    // Each change expects exactly the listed parts and no others; the email address change
    // replaces two parts, an InkLabel and the ActionRow.
    const QList<InputChange> changes{
        {"the shelf",
         titledText(),
         [](Clip &clip) { clip.userCollection = Collection::Reference; },
         {"row of ShelfMenuButton"}},
        {"the title",
         titledText(),
         [](Clip &clip) { clip.title = QStringLiteral("Sunday"); },
         {"row of InkLabel"}},
        {"the reading time",
         unreadLink(),
         [](Clip &clip) { clip.readingMinutes = 12; },
         {"row of row of InkLabel"}},
        {"read",
         unreadLink(),
         [](Clip &clip) { clip.readAt = clip.createdAt.addSecs(60); },
         {"row of row of InkLabel"}},
        {"the reading value",
         unreadLink(),
         [](Clip &clip) { clip.readingValue = 4; },
         {"row of row of InkLabel"}},
        {"the key points",
         digestClip(),
         [](Clip &clip) { clip.keyPoints->append(QStringLiteral("gloves")); },
         {"DigestCard"}},
        {"the summary line",
         titledText(),
         [](Clip &clip) { clip.summary = QStringLiteral("Errands"); },
         {"row of QLabel"}},
        {"the code",
         listingClip(),
         [](Clip &clip) { clip.text += QStringLiteral("\nreturn;"); },
         {"row of CodeBlock"}},
        {"the picture address",
         pictureLink(),
         [](Clip &clip) { clip.imageURL = QStringLiteral("https://example.org/rye.png"); },
         {"InspectorHero"}},
        {"the address to write to",
         clipOf(ClipKind::Email, QStringLiteral("a@example.org")),
         [](Clip &clip) { clip.text = QStringLiteral("b@example.org"); },
         {"InkLabel", "ActionRow"}},
        {"the note shown",
         titledText(),
         [](Clip &clip) { clip.note = QStringLiteral("ring first"); },
         {"row of QLabel"},
         false},
    };
    for (const InputChange &change : changes) {
        SCOPED_TRACE(change.input);
        InspectorDesk desk;
        InspectorHosts hosts;
        const ClipInspector::Options options =
            change.editable ? hosts.library() : InspectorHosts::gallery();
        auto inspector = desk.inspect(change.clip, options);
        const QList<QPointer<QWidget>> before = column(*inspector);
        Clip edited = change.clip;
        change.change(edited);
        inspector->show(edited, options);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QPointer<QWidget>> after = column(*inspector);
        QStringList builtAgain;
        // Walks the new column, so builtAgain keeps its order; a part is new if before does not
        // hold the same pointer.
        for (const QPointer<QWidget> &part : after) {
            if (!before.contains(part))
                builtAgain << partType(*part);
        }
        EXPECT_EQ(builtAgain, change.partsBuiltAgain) << builtAgain.join(u',').toStdString();

        // A part built again settles its height, and a picture its loading, over a few turns.
        auto fresh = desk.inspect(edited, options);
        // eventually retries the comparison until it holds, since rebuilt parts and pictures
        // settle over several event turns.
        EXPECT_TRUE(eventually([&] { return drawn(*inspector) == drawn(*fresh); }));
    }
}

TEST(InPlaceTest, TheClipsAgeStillMovesInTheFacts)
{
    InspectorDesk desk;
    InspectorHosts hosts;
    Clip clip = titledText();
    // Created thirty seconds before the desk clock's now.
    clip.createdAt = desk.clock.now().addSecs(-30);
    auto inspector = desk.inspect(clip, hosts.library());
    // Computes the expected copied line from the same clock and display context the inspector
    // uses, so it follows the advance below.
    const auto copiedFact = [&] {
        const ClipDisplay display(clip, desk.clock.now(), desk.context.display);
        return InspectorFacts::copiedLine(clip, desk.clock.now(), display.calendar);
    };
    const QString before = copiedFact();
    desk.clock.advance(24h);
    // A day later the line must differ, or the wait below would pass without the inspector
    // updating.
    ASSERT_NE(copiedFact(), before);
    // No show call follows: the inspector itself must pick up the new age, within the 2000 given
    // to eventually.
    EXPECT_TRUE(eventually([&] { return shownText(*inspector).contains(copiedFact()); }, 2000));
}

TEST(InPlaceTest, AChangeOfTheClipIsShown)
{
    InspectorDesk desk;
    InspectorHosts hosts;
    Clip clip = titledText();
    auto inspector = desk.inspect(clip, hosts.library());
    clip.title = QStringLiteral("Sunday");
    inspector->show(clip, hosts.library());
    EXPECT_TRUE(shownText(*inspector).contains(QStringLiteral("Sunday")));
    // The old title must be gone, not just the new one added beside it.
    EXPECT_FALSE(shownText(*inspector).contains(QStringLiteral("Saturday")));
}

// A kept action row acts for the host of the moment, not for the one it was made with.
TEST(InPlaceTest, KeptActionsReachTheLatestHost)
{
    InspectorDesk desk;
    InspectorHosts first;
    InspectorHosts latest;
    const Clip clip = titledText();
    auto inspector = desk.inspect(clip, first.library());
    // The same clip again with options from a second hosts object, whose perform records into its
    // own list.
    inspector->show(clip, latest.library());
    auto *row = inspector->findChild<ActionRow *>();
    ASSERT_TRUE(row);
    // The first button of the row; clicking it must reach only the latest host's perform.
    QAbstractButton *button = row->findChild<QAbstractButton *>();
    ASSERT_TRUE(button);
    button->click();
    EXPECT_TRUE(first.performed.isEmpty());
    EXPECT_EQ(latest.performed.size(), 1);
}

} // namespace
