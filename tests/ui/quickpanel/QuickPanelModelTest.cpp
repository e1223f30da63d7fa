/*
 * Tests QuickPanelModel against an in-memory store fed through StoreTest. Each fixture test
 * ingests clips one clock second apart. It then builds a model whose runner records every
 * LibraryFilter it is given and answers at once from the store. The tests cover scope cycling, the
 * fetch limits and scopes, title cleaning, term extraction, suggestion ranking and shortcuts,
 * selection clamping, and the rule that a late answer to a superseded read is dropped.
 * Free-standing tests check the static helpers or hand the model a runner that holds its
 * callbacks, so results can arrive out of order.
 */
#include "ui/quickpanel/model/QuickPanelModel.h"

#include "store/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

// Keeps the clips' order, so an expectation written as a string list checks both which clips came
// back and how they are ranked.
QStringList textsOf(const QList<Clip> &clips)
{
    QStringList texts;
    for (const Clip &clip : clips)
        texts.append(clip.text);
    return texts;
}

// A library in memory read inline, with the filters each read was given.
class QuickPanelModelTest : public StoreTest
{
public:
    // The clock moves one second before each ingest, so every clip is strictly newer than the one
    // before it. The newest-first orders expected below rely on this. The optional change edits
    // the clip before the store takes it.
    Clip add(const QString &text, std::function<void(Clip &)> change = {})
    {
        clock.advance(std::chrono::seconds(1));
        Clip clip = textClip(text);
        if (change)
            change(clip);
        return store->ingest(clip);
    }

    // Answers synchronously: by the time a reload call returns, the model already holds its
    // result. `filters` shows what each read asked for.
    QuickPanelModel::Runner inlineRunner()
    {
        return [this](const LibraryFilter &filter, QuickPanelModel::Done done) {
            filters.append(filter);
            done(store->fetch(filter));
        };
    }

    // Takes the store's counts at the moment it is called, so clips must be added before the model
    // is built for its tabs and totals to include them.
    std::unique_ptr<QuickPanelModel> model(const std::optional<QString> &title = std::nullopt,
                                           const QString &query = {})
    {
        return std::make_unique<QuickPanelModel>(inlineRunner(), store->counts(), title, query,
                                                 true);
    }

    // Cleared by tests that need to count only the reads caused by one step.
    QList<LibraryFilter> filters;
};

TEST_F(QuickPanelModelTest, TabCyclesTheScopesThatHoldClipsAndWraps)
{
    // `library` fills the store, `from` is where the panel starts, `step` is +1 for Tab and -1 for
    // Shift-Tab, and `expected` is the scope after one step.
    struct Case
    {
        const char *name;
        std::function<void(QuickPanelModelTest &)> library;
        LibraryScope from;
        int step;
        LibraryScope expected;
    };
    // One shelf comes from userCollection and one from collection, so both fields make a shelf
    // count as holding clips; nothing is pinned.
    const auto onShelves = [](QuickPanelModelTest &test) {
        test.add("idea", [](Clip &clip) { clip.userCollection = Collection::Ideas; });
        test.add("tool", [](Clip &clip) { clip.collection = Collection::Tools; });
    };
    const auto withPinned = [onShelves](QuickPanelModelTest &test) {
        onShelves(test);
        test.add("pinned", [](Clip &clip) { clip.pinned = true; });
    };
    // With onShelves the cycle is All, Ideas, Tools, because Pinned joins after All only when
    // something is pinned. So -1 from All wraps to Tools, and +1 from Tools wraps to All.
    const QList<Case> cases{
        {"nothing pinned: Tab skips Pinned", onShelves, LibraryScope::all(), +1,
         LibraryScope::shelf(Collection::Ideas)},
        {"nothing pinned: Shift-Tab wraps to the last shelf", onShelves, LibraryScope::all(), -1,
         LibraryScope::shelf(Collection::Tools)},
        {"Tab from the last wraps to All", onShelves, LibraryScope::shelf(Collection::Tools), +1,
         LibraryScope::all()},
        {"Pinned follows All once something is pinned", withPinned, LibraryScope::all(), +1,
         LibraryScope::pinned()},
        {"Pinned with nothing pinned moves to the first shelf", onShelves, LibraryScope::pinned(),
         +1, LibraryScope::shelf(Collection::Ideas)},
        {"a single scope stays", [](QuickPanelModelTest &test) { test.add("loose"); },
         LibraryScope::all(), -1, LibraryScope::all()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, and its model is built only after the case's
        // library exists, so the counts the model reads match that library.
        store->eraseAll();
        c.library(*this);
        auto panel = model();
        panel->setScope(c.from);
        // Starting at 1 makes the later check for 0 show that a scope step resets the selection.
        panel->setSelection(1);
        // Drops the construction read and any read from setScope, so the size check counts only
        // what nextScope triggered.
        filters.clear();
        panel->nextScope(c.step);
        EXPECT_EQ(panel->scope(), c.expected);
        EXPECT_EQ(panel->selection(), 0);
        EXPECT_EQ(filters.size(), 1) << "every step reloads";
    }
}

// The tab strip lists Pinned even with nothing pinned, while nextScope (above) skips it; shelves
// appear only when they hold a clip, through either collection field.
TEST_F(QuickPanelModelTest, TabsShowPinnedAlwaysAndOnlyShelvesWithClips)
{
    add("read", [](Clip &clip) { clip.collection = Collection::Read; });
    add("shop", [](Clip &clip) { clip.userCollection = Collection::Shop; });
    EXPECT_EQ(model()->availableScopes(),
              (QList<LibraryScope>{LibraryScope::all(), LibraryScope::pinned(),
                                   LibraryScope::shelf(Collection::Read),
                                   LibraryScope::shelf(Collection::Shop)}));
}

// Counts are passed as nullopt. Both "one" and "two" contain "o", so the fallback total equals the
// two clips fetched. With no per-shelf counts, only All and Pinned are offered, and Tab has
// nowhere to go.
TEST_F(QuickPanelModelTest, FailedCountingFallsBack)
{
    add("one");
    add("two", [](Clip &clip) { clip.userCollection = Collection::Code; });
    QuickPanelModel panel(inlineRunner(), std::nullopt, std::nullopt, QStringLiteral("o"), true);
    EXPECT_EQ(panel.totalCount(), 2) << "the fetched list's size";
    EXPECT_EQ(panel.availableScopes(),
              (QList<LibraryScope>{LibraryScope::all(), LibraryScope::pinned()}));
    panel.nextScope(+1);
    EXPECT_EQ(panel.scope(), LibraryScope::all());
}

// 90 clips against a limit of 80 shows that clips() is capped while totalCount comes from the
// counts. The query "clip " keeps its trailing space in the filter.
TEST_F(QuickPanelModelTest, EachScopeFetchesEightyNewestWithTheQueryAsTyped)
{
    for (int index = 0; index < 90; ++index)
        add(QStringLiteral("clip %1").arg(index));
    auto panel = model(std::nullopt, QStringLiteral("clip "));
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters.last(),
              QuickPanelModel::filterFor(LibraryScope::all(), QStringLiteral("clip "), 80));
    EXPECT_EQ(filters.last().scope, LibraryFilter::Scope::timeline());
    EXPECT_EQ(panel->clips().size(), 80);
    EXPECT_EQ(panel->totalCount(), 90);

    const QList<std::pair<LibraryScope, LibraryFilter::Scope>> scopes{
        {LibraryScope::pinned(), LibraryFilter::Scope::pinned()},
        {LibraryScope::shelf(Collection::People),
         LibraryFilter::Scope::collection(Collection::People)},
    };
    for (const auto &[scope, expected] : scopes) {
        panel->setScope(scope);
        // The reload after setScope issues the read whose filter is checked next.
        panel->reload();
        EXPECT_EQ(filters.last().scope, expected);
        EXPECT_EQ(filters.last().limit, 80);
    }

    // The empty search in All reads the suggestions' candidates once and lists their head.
    panel->setScope(LibraryScope::all());
    // With an empty query in All, the read widens to 400 rows, yet the list still shows only the
    // newest 80, with "clip 89" first.
    panel->setQuery(QString());
    EXPECT_EQ(filters.last().limit, 400);
    EXPECT_EQ(panel->clips().size(), 80);
    EXPECT_EQ(panel->clips().first().text, QStringLiteral("clip 89"));
}

// The cases expect a spaced dash or bar to cut off everything after it. "Mail—Inbox" has no
// spaces, so it stays whole. An extension is dropped from a title that had no such cut
// ("Report.docx") but kept after one ("Q3 plan.key"). "archive.tar.gzipped" keeps its long last
// part, and leading whitespace is trimmed.
TEST(QuickPanelModelTitles, CleanTitleKeepsTheWindowsSubject)
{
    const QList<std::pair<QString, QString>> cases{
        {"notes.txt", "notes"},
        {"Report.docx", "Report"},
        {"Inbox \u2014 Mail", "Inbox"},
        {"a - b | c", "a"},
        {"x \u2013 y", "x"},
        {"build 1.2.3", "build 1.2"},
        {".zshrc", ""},
        {"Q3 plan.key \u2014 Slides", "Q3 plan.key"},
        {"archive.tar.gzipped", "archive.tar.gzipped"},
        {"\t Invoice 2024 final.pdf", "Invoice 2024 final"},
        {"Mail\u2014Inbox", "Mail\u2014Inbox"},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(QuickPanelModel::cleanTitle(title), expected) << title.toStdString();
}

// The expected terms are lowercased and split at spaces, hyphens and underscores. Words shorter
// than three characters drop out ("ab", "of"). "the", "new", "tab", "chrome" and "final" are
// filtered as stopwords, while non-Latin and accented words are kept. The size check makes any
// change to the stopword list show up here.
TEST(QuickPanelModelTitles, TermsAreLongWordsThatAreNotStopWords)
{
    const QList<std::pair<QString, QSet<QString>>> cases{
        {"Invoice 2024 final", {"invoice", "2024"}},
        {"The new Tab of Chrome", {}},
        {"ab cd-efg_hij", {"efg", "hij"}},
        {"Überweisung für Müller", {"überweisung", "für", "müller"}},
        {"会议记录 meeting", {"会议记录", "meeting"}},
        {"", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(QuickPanelModel::terms(text), expected) << text.toStdString();
    EXPECT_EQ(QuickPanelModel::stopwords().size(), 24);
}

// Candidates are read just as the panel reads them for an empty search in All. "b" shares
// "invoice" but is marked PasswordLike, so no context ever surfaces it.
TEST_F(QuickPanelModelTest, SuggestionsShareEnoughTermsAndNeverShowASecret)
{
    const auto titled = [](const QString &title) {
        return [title](Clip &clip) { clip.title = title; };
    };
    add("a", titled("Invoice for March"));
    add("b", [](Clip &clip) {
        clip.title = QStringLiteral("invoice password");
        clip.sensitive = SensitiveReason::PasswordLike;
    });
    add("c", [](Clip &clip) { clip.userTags = QStringList{"2024", "invoice"}; });
    add("d", [](Clip &clip) { clip.summary = QStringLiteral("Nothing related"); });
    add("e", titled("2024 taxes"));
    const QList<Clip> candidates = store->fetch(QuickPanelModel::filterFor(
        LibraryScope::all(), QString(), QuickPanelModel::suggestionPool));

    struct Case
    {
        std::optional<QString> context;
        QStringList expected;
    };
    // Case one: "c" shares invoice and 2024, while "e" and "a" share one term each; "e" is newer,
    // and the expected list ends after it. Case two: "c" and "a" share two terms each, "c" is
    // newer, and "e", with only 2024, is dropped. A context made only of stopwords yields no
    // terms, and so no suggestions.
    const QList<Case> cases{
        // Two terms: one shared is enough; the highest overlap first, then the newer.
        {QStringLiteral("Invoice 2024 final"), {"c", "e"}},
        // Three terms need two shared.
        {QStringLiteral("invoice march 2024 report"), {"c", "a"}},
        {QStringLiteral("password"), {}},
        {QStringLiteral("the new tab"), {}},
        {std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.context.value_or("none").toStdString());
        EXPECT_EQ(textsOf(QuickPanelModel::suggest(c.context, candidates)), c.expected);
    }
}

// "Budget.xlsx" cleans to "Budget", which matches "quarterly budget". That clip then leads as a
// suggestion and is removed from the plain list. Shortcuts count from 1 across suggestions first
// and then clips: 1 is match, 2 is newest, 3 is older, and 4 and 0 hit nothing.
TEST_F(QuickPanelModelTest, SuggestionsLeadTheListOnceAndOnlyForAnEmptySearchInAll)
{
    add("older");
    add("match", [](Clip &clip) { clip.title = QStringLiteral("quarterly budget"); });
    add("newest");
    auto panel = model(QStringLiteral("Budget.xlsx"));
    EXPECT_EQ(panel->context(), QStringLiteral("Budget"));
    EXPECT_EQ(textsOf(panel->suggestions()), QStringList{"match"});
    EXPECT_EQ(textsOf(panel->clips()), (QStringList{"newest", "older"}));
    EXPECT_EQ(panel->clipAtShortcut(1)->text, QStringLiteral("match"));
    EXPECT_EQ(panel->clipAtShortcut(3)->text, QStringLiteral("older"));
    EXPECT_FALSE(panel->clipAtShortcut(4));
    EXPECT_FALSE(panel->clipAtShortcut(0));

    // A lone space is sent to the store as typed and turns suggestions off.
    panel->setQuery(QStringLiteral(" "));
    EXPECT_TRUE(panel->suggestions().isEmpty()) << "a space is a search";
    EXPECT_EQ(filters.last().query, QStringLiteral(" "));
    panel->setQuery(QString());
    panel->setScope(LibraryScope::pinned());
    panel->reload();
    EXPECT_TRUE(panel->suggestions().isEmpty());
}

// Six clips, of which "alpha" matches three, newest first: alpha 3, alpha 2, alpha 1.
TEST_F(QuickPanelModelTest, SelectionIsClampedAndMovesWithinTheItems)
{
    for (const char *text : {"alpha 1", "alpha 2", "alpha 3", "beta 1", "beta 2", "beta 3"})
        add(text);
    auto panel = model();
    panel->setSelection(5);
    // The selection of 5 from before the search is clamped to 2, the last of the three matches.
    panel->setQuery(QStringLiteral("alpha"));
    EXPECT_EQ(panel->selection(), 2);
    // Moving does not wrap: +1 at the end stays put, and -5 stops at 0.
    panel->move(+1);
    EXPECT_EQ(panel->selection(), 2);
    panel->move(-5);
    EXPECT_EQ(panel->selection(), 0);
    EXPECT_EQ(panel->selectedClip()->text, QStringLiteral("alpha 3"));
    // With no matches the selection rests at 0 and selectedClip is empty.
    panel->setQuery(QStringLiteral("gamma"));
    EXPECT_EQ(panel->selection(), 0);
    EXPECT_FALSE(panel->selectedClip());
    panel->move(+1);
    EXPECT_EQ(panel->selection(), 0);
}

TEST(QuickPanelModelRuns, AResultOfAnOlderSearchIsNeverApplied)
{
    QList<std::pair<LibraryFilter, QuickPanelModel::Done>> runs;
    // Holds each Done without calling it, so the test decides when, and in what order, results
    // land.
    const QuickPanelModel::Runner heldRunner = [&](const LibraryFilter &filter,
                                                   QuickPanelModel::Done done) {
        runs.append({filter, std::move(done)});
    };
    const auto clipNamed = [](const QString &text) {
        return StoreTest::textClip(text, QDateTime::currentDateTimeUtc());
    };
    // Construction issues the read for "a", and setQuery issues the read for "ab". The total of 7
    // comes from the "_all" entry of the counts given here, not from any fetched list.
    QuickPanelModel panel(heldRunner, QuickPanelModel::Counts{{"_all", 7}}, std::nullopt,
                          QStringLiteral("a"), true);
    panel.setQuery(QStringLiteral("ab"));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_FALSE(panel.isLoaded());
    EXPECT_TRUE(panel.isPending());

    int settled = 0;
    QObject::connect(&panel, &QuickPanelModel::settled, [&] { ++settled; });
    // The newer read answers first; the older answer that follows must neither replace the list
    // nor emit settled again.
    runs.at(1).second(QList<Clip>{clipNamed("ab")});
    runs.at(0).second(QList<Clip>{clipNamed("a"), clipNamed("abc")});
    EXPECT_EQ(textsOf(panel.clips()), QStringList{"ab"});
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(panel.isPending());
    EXPECT_EQ(panel.totalCount(), 7);

    // The newest run delivers again after a write; a failed read empties the list.
    runs.at(1).second(std::nullopt);
    EXPECT_TRUE(panel.clips().isEmpty());
    EXPECT_TRUE(panel.isLoaded());
}

} // namespace
