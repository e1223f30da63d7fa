/*
 * Exercises LibraryViewState on top of the fixture's model. It covers how tab, kind and search
 * text become the model's LibraryFilter, when the side column shows, the subtitles and tab counts,
 * arrow movement through the sections' order, and the empty-state texts. It also pins
 * GridGeometry's column and width arithmetic against window widths. Most checks come after
 * settle(), since the model catches up with the store only after a while.
 */
#include "StateFixture.h"
#include "common/Eventually.h"
#include "present/Vocabulary.h"
#include "ui/librarywindow/model/GridGeometry.h"

namespace {

using Scope = LibraryFilter::Scope;

class LibraryViewStateTest : public StateFixture
{};

TEST_F(LibraryViewStateTest, EachTabFiltersItsOwnPartOfTheLibrary)
{
    // All clips filters by the recent() scope; every other tab has a scope of its own. Each keeps
    // the list limit.
    const std::vector<std::pair<LibraryScope, Scope>> cases{
        {LibraryScope::all(), Scope::recent()},
        {LibraryScope::pinned(), Scope::pinned()},
        {LibraryScope::agents(), Scope::agents()},
        {LibraryScope::unsorted(), Scope::unsorted()},
        {LibraryScope::shelf(Collection::Code), Scope::collection(Collection::Code)},
    };
    for (const auto &[tab, filter] : cases) {
        state.setScope(tab);
        EXPECT_EQ(model().filter().scope, filter) << qPrintable(tab.title());
        EXPECT_EQ(model().filter().limit, LibraryViewState::listLimit);
    }
}

TEST_F(LibraryViewStateTest, ANewViewPutsTheFilterBackToAllClips)
{
    // Leaves a stale filter behind. start() must reset the scope to recent, drop the query and
    // kind, and set a limit of 200.
    model().setFilter(LibraryFilter{.scope = Scope::pinned(),
                                    .query = QStringLiteral("old words"),
                                    .limit = 50,
                                    .kind = KindFilter::Links});
    state.start();
    EXPECT_EQ(model().filter(), (LibraryFilter{.scope = Scope::recent(), .limit = 200}));
}

// Typing changes only the query. Changing kind or scope clears the selection but keeps the
// filter's other parts.
TEST_F(LibraryViewStateTest, TypingKeepsScopeAndSelectionWhileScopeAndKindClearTheSelection)
{
    const Clip clip = add(QStringLiteral("a note"));
    state.start();
    state.setScope(LibraryScope::shelf(Collection::Ideas));
    state.setSelected(clip.id);
    state.search().setText(QStringLiteral("note"));
    EXPECT_EQ(model().filter().scope, Scope::collection(Collection::Ideas));
    EXPECT_EQ(model().filter().query, QStringLiteral("note"));
    EXPECT_EQ(state.selected(), clip.id);

    state.setKind(KindFilter::Code);
    EXPECT_FALSE(state.selected());
    EXPECT_EQ(model().filter().kind, KindFilter::Code);
    EXPECT_EQ(model().filter().scope, Scope::collection(Collection::Ideas));
    EXPECT_EQ(model().filter().query, QStringLiteral("note"));

    state.setSelected(clip.id);
    state.setScope(LibraryScope::pinned());
    EXPECT_FALSE(state.selected());
    EXPECT_EQ(model().filter().kind, KindFilter::Code);
    EXPECT_EQ(model().filter().query, QStringLiteral("note"));
}

TEST_F(LibraryViewStateTest, SearchingMeansMoreThanHorizontalSpace)
{
    // Spaces and tabs alone do not count as searching, but a newline does, so "\n" searches.
    const std::vector<std::pair<QString, bool>> cases{
        {QString(), false},
        {QStringLiteral(" \t "), false},
        {QStringLiteral(" a "), true},
        {QStringLiteral("\n"), true},
    };
    for (const auto &[query, searching] : cases) {
        model().setFilter(LibraryFilter{.query = query, .limit = 200});
        EXPECT_EQ(state.searching(), searching) << qPrintable(query);
    }
}

TEST_F(LibraryViewStateTest, TheSideColumnShowsTheSelectionOrTodayInAllClipsOnly)
{
    state.start();
    ASSERT_TRUE(settle());
    // With nothing captured today, All clips shows no side column.
    EXPECT_FALSE(state.hasSide()) << "nothing captured today";

    const Clip clip = add(QStringLiteral("today's note"));
    // Waits for today's summary to count the new capture before settling the list.
    ASSERT_TRUE(eventually([&] { return model().today() && model().today()->captured == 1; }));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(state.hasSide());

    state.search().setText(QStringLiteral("note"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(state.hasSide()) << "searching";
    state.setSelected(clip.id);
    EXPECT_TRUE(state.hasSide()) << "a listed clip is selected";

    state.search().setText({});
    state.setScope(LibraryScope::shelf(Collection::Read));
    ASSERT_TRUE(settle());
    // Read lists no unfiled clip, so even selecting it afterwards shows no side column.
    EXPECT_FALSE(state.hasSide()) << "another scope";
    state.setSelected(clip.id);
    EXPECT_FALSE(state.hasSide()) << "a selection that is not listed counts as none";
}

TEST_F(LibraryViewStateTest, ColumnsAndWidthsFollowTheWindow)
{
    struct Case
    {
        qreal area;
        bool side;
        int columns;
        qreal grid;
    };
    // Traced widths: 3 × 266 + 2 × 17 + 2 × 20 = 872, 2 × 266 + 17 + 40 = 589, 4 × 266 + 3 × 17 +
    // 40 = 1155, and 266 + 40 = 306. With the side column, 1000 and 1200 drop to two columns.
    const std::vector<Case> cases{
        {1000, false, 3, 872}, {1000, true, 2, 589}, {1200, false, 4, 1155},
        {1200, true, 2, 589},  {300, false, 1, 306}, {300, true, 1, 306},
    };
    for (const Case &c : cases) {
        const int columns = GridGeometry::columns(c.area, c.side);
        EXPECT_EQ(columns, c.columns) << c.area << c.side;
        EXPECT_EQ(GridGeometry::width(columns), c.grid) << c.area << c.side;
    }
    // Area minus grid, kept within 400 to 520 by these cases: 611 becomes 520, 411 stays 411, and
    // 311 becomes 400.
    EXPECT_EQ(GridGeometry::sideWidth(1200, 589), 520);
    EXPECT_EQ(GridGeometry::sideWidth(1000, 589), 411);
    EXPECT_EQ(GridGeometry::sideWidth(900, 589), 400);
}

TEST_F(LibraryViewStateTest, TabsCountTheLibraryThenTheHits)
{
    add(QStringLiteral("read me"), [](Clip &clip) { clip.collection = Collection::Read; });
    add(QStringLiteral("an idea"), [](Clip &clip) { clip.collection = Collection::Ideas; });
    add(QStringLiteral("another idea"), [](Clip &clip) { clip.collection = Collection::Ideas; });
    state.start();
    ASSERT_TRUE(settle());
    const DividerTabItems::LibraryItems browsing = state.tabs();
    EXPECT_EQ(browsing.leading,
              DividerTabItems::library(model().counts(), LibraryScope::all(), false).leading);

    // "idea" hits two clips, both on Ideas; "read me" does not match.
    state.search().setText(QStringLiteral("idea"));
    ASSERT_TRUE(settle());
    const DividerTabItems::LibraryItems hits = state.tabs();
    ASSERT_EQ(hits.leading.size(), 2) << "All clips and the one shelf with hits";
    EXPECT_EQ(hits.leading[0].count, 2);
    EXPECT_EQ(hits.leading[1].scope, LibraryScope::shelf(Collection::Ideas));
    EXPECT_EQ(hits.leading[1].count, 2);
    EXPECT_TRUE(hits.trailing.isEmpty());

    // Outside All clips, the search still lists All clips plus every shelf, but none of them
    // carries a count.
    state.setScope(LibraryScope::pinned());
    const DividerTabItems::LibraryItems elsewhere = state.tabs();
    EXPECT_EQ(elsewhere.leading.size(), 1 + allCollections().size());
    for (const DividerTabItem &item : elsewhere.leading)
        EXPECT_FALSE(item.count);
}

TEST_F(LibraryViewStateTest, SubtitleCountsWhatTheScopeShows)
{
    state.start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.subtitle(), QStringLiteral("All clips · 0 clips"));
    add(QStringLiteral("one"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.subtitle(), QStringLiteral("All clips · 1 clip"));
    const auto agentClip = [](Clip &clip) {
        clip.origin = ClipOrigin::Agent;
        clip.agentClient = QStringLiteral("Claude Code");
    };
    add(QStringLiteral("from an agent"), agentClip);
    add(QStringLiteral("kept from an agent"), [&](Clip &clip) {
        agentClip(clip);
        clip.kept = true;
    });
    ASSERT_TRUE(settle());
    // Of the two agent clips, only the kept one joins the All clips count.
    EXPECT_EQ(state.subtitle(), QStringLiteral("All clips · 2 clips"))
        << "the agent's clip that is not kept is not counted";
    state.setScope(LibraryScope::agents());
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.subtitle(), QStringLiteral("From agents · 1 clip"));
}

// 190 counted clips plus 10 uncounted agent clips fill the 200-clip list. The subtitle then adds
// "+" even though it counts only 190.
TEST_F(LibraryViewStateTest, AFullListReadsPlusEvenWithUncountedAgentClips)
{
    for (int i = 0; i < 190; ++i)
        add(QStringLiteral("clip %1").arg(i));
    state.start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.subtitle(), QStringLiteral("All clips · 190 clips"));
    for (int i = 0; i < 10; ++i) {
        add(QStringLiteral("agent %1").arg(i), [](Clip &clip) {
            clip.origin = ClipOrigin::Agent;
            clip.agentClient = QStringLiteral("Codex");
        });
    }
    ASSERT_TRUE(settle());
    ASSERT_EQ(model().clips().size(), 200);
    EXPECT_EQ(state.subtitle(), QStringLiteral("All clips · 190+ clips"));
}

ClipSection sectionOf(const QList<ClipItem> &items)
{
    return ClipSection{
        .id = QStringLiteral("today"), .title = QStringLiteral("Today"), .items = items};
}

// The id comes from the name alone, so the same name always gives the same id. bare("gone")
// belongs to no section.
Clip bare(const char *name)
{
    return Clip{.id = QUuid::createUuidV5(QUuid(), QByteArray(name)),
                .text = QString::fromLatin1(name)};
}

TEST_F(LibraryViewStateTest, ArrowsWalkTheOrderAndStopAtItsEnds)
{
    const Clip a = bare("a"), b = bare("b"), c = bare("c"), d = bare("d"), e = bare("e");
    const ClipItem deck(ClipItem::AgentDeck{QStringLiteral("Codex"), {bare("x"), bare("y")}});
    const QList<ClipSection> sections{
        sectionOf({ClipItem(a), ClipItem(b), deck}),
        sectionOf({ClipItem(c), ClipItem(d), ClipItem(e)}),
    };
    // The order walks the sections in turn and leaves out the agent deck's x and y.
    EXPECT_EQ(LibraryViewState::order(sections), (QList<QUuid>{a.id, b.id, c.id, d.id, e.id}));
    struct Case
    {
        std::optional<QUuid> from;
        int step;
        QUuid to;
    };
    const int columns = 3;
    // In order a, b, c, d, e, stepping from b by −3 reaches −2, which stops at a. Stepping from b
    // by +3 reaches e, and +1 from e stays on e. With no selection or an unknown id, the move
    // starts at a. From c, −1 crosses back into the first section.
    const std::vector<Case> cases{
        {b.id, -columns, a.id},   {b.id, columns, e.id},      {e.id, 1, e.id},
        {std::nullopt, -1, a.id}, {bare("gone").id, 1, a.id}, {c.id, -1, b.id},
    };
    for (const Case &move : cases) {
        state.setSelected(move.from);
        EXPECT_TRUE(state.move(move.step, sections));
        EXPECT_EQ(state.selected(), move.to) << move.step;
    }
    // With no sections there is nothing to move to, so move() returns false.
    EXPECT_FALSE(state.move(1, {}));
}

TEST_F(LibraryViewStateTest, EmptyStatesSayWhyNothingShows)
{
    using Empty = LibraryViewState::EmptyState;
    struct Case
    {
        LibraryScope scope;
        std::optional<KindFilter> kind;
        QString query;
        Empty empty;
    };
    // Each empty state is compared whole. Its last field is true only for the pinned search, whose
    // hint offers to search all clips.
    const std::vector<Case> cases{
        {LibraryScope::all(),
         {},
         QStringLiteral("zebra"),
         {QStringLiteral("No clips match “zebra”"), QStringLiteral("magnifyingglass"),
          QStringLiteral("Try fewer words."), false}},
        {LibraryScope::pinned(),
         {},
         QStringLiteral("zebra"),
         {QStringLiteral("No clips match “zebra”"), QStringLiteral("magnifyingglass"),
          QStringLiteral("Try fewer words, or search all clips."), true}},
        {LibraryScope::pinned(),
         {},
         {},
         {QStringLiteral("Nothing pinned"), QStringLiteral("pin"),
          QStringLiteral("Pin what you paste every week: right-click any clip."), false}},
        {LibraryScope::unsorted(),
         {},
         {},
         {QStringLiteral("Nothing unsorted"), QStringLiteral("tray"),
          QStringLiteral("Clips the organiser could not place land here."), false}},
        {LibraryScope::shelf(Collection::Shop),
         {},
         {},
         {QStringLiteral("No Shopping yet"), symbol(Collection::Shop), emptyHint(Collection::Shop),
          false}},
        {LibraryScope::all(),
         {},
         {},
         {QStringLiteral("Copy anything."), QStringLiteral("doc.on.clipboard"),
          QStringLiteral("It lands here and files itself onto the right shelf."), false}},
        {LibraryScope::all(),
         KindFilter::Links,
         {},
         {QStringLiteral("No links here"), QStringLiteral("link"),
          QStringLiteral("Try All types, or another shelf."), false}},
    };
    for (const Case &c : cases) {
        // Scope, kind and text are all set every round, so nothing carries over from the case
        // before.
        state.setScope(c.scope);
        state.setKind(c.kind);
        state.search().setText(c.query);
        ASSERT_TRUE(settle());
        EXPECT_EQ(state.emptyState(), c.empty) << qPrintable(c.empty.title);
    }
    add(QStringLiteral("something"));
    state.search().setText({});
    state.setKind(std::nullopt);
    state.setScope(LibraryScope::all());
    ASSERT_TRUE(settle());
    // One clip listed in All clips, with no query or kind, means there is no empty state.
    EXPECT_FALSE(state.emptyState());
}

TEST_F(LibraryViewStateTest, AClipOpenedFromTodayStaysPulledWhileTheSummaryHoldsIt)
{
    const Clip article = add(QStringLiteral("https://example.com/long-read"), [](Clip &clip) {
        clip.kind = ClipKind::Url;
        clip.collection = Collection::Read;
    });
    state.start();
    state.setScope(LibraryScope::shelf(Collection::Code));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(eventually([&] { return model().today() && !model().today()->toRead.isEmpty(); }));

    // The Code shelf does not list the article, yet opening it from today's summary selects it and
    // shows the side column.
    state.openFromToday(article);
    ASSERT_TRUE(state.selectedClip());
    EXPECT_EQ(state.selectedClip()->id, article.id);
    EXPECT_TRUE(state.hasSide());

    model().setRead(article, true);
    ASSERT_TRUE(eventually([&] { return model().today()->toRead.isEmpty(); }));
    // Marking it read takes it out of the summary's toRead, and the selected clip goes with it.
    EXPECT_FALSE(state.selectedClip()) << "it left the summary";

    model().setRead(article, false);
    ASSERT_TRUE(eventually([&] { return !model().today()->toRead.isEmpty(); }));
    state.openFromToday(article);
    state.setSelected(bare("other").id);
    state.setSelected(article.id);
    // Selecting another id and then the article again turns it into a plain grid selection. The
    // grid does not list it, so it counts as nothing selected.
    EXPECT_FALSE(state.selectedClip()) << "selected from the grid, where it is not listed";
}

} // namespace
