/*
 * Checks that LibraryStore::counts() equals counts recomputed by scanning the clip table through a
 * second connection. Mixer makes random clips and random changes from a fixed seed. The first test
 * applies 600 random store operations and compares the two after each one. The second builds a
 * library at the eleventh migration from raw rows and checks that opening it through the store
 * yields the same tally, the three indexes, and a tally that follows the next write. The third
 * checks an empty library.
 */
#include "StoreFixture.h"
#include "store/ClipTable.h"
#include "store/KindFilter.h"
#include "store/LibraryMigrations.h"

#include <QTemporaryDir>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// The counts as three statements over the whole table: the reference the tally must equal.
QHash<QString, int> countedByScanning(Connection &db)
{
    // Shelf counts take the user's shelf over the stored one and put clips on no shelf under
    // "_none". A shelf with no live clip gets no key at all.
    QHash<QString, int> counts;
    const QString shelf = u"COALESCE(userCollection, collection)"_s;
    db.forEachRow(u"SELECT %1 AS collection, COUNT(*) AS n FROM clip WHERE deletedAt IS NULL\n"
                  "GROUP BY %1"_s.arg(shelf),
                  {}, [&counts](const Row &row) {
                      counts.insert(row.optionalText(u"collection"_s).value_or(u"_none"_s),
                                    int(row.integer(u"n"_s)));
                  });
    // One row of list counts, where each SUM adds a boolean per live clip. "_all" leaves out agent
    // clips not kept, "_unread" takes only unread links on the read shelf, and "_unsorted" takes
    // done clips on no shelf other than images and files.
    const QString lists =
        u"SELECT SUM(NOT (origin = 'agent' AND kept = 0)) AS _all, "
        "SUM(origin = 'agent' AND kept = 0) AS _agents, SUM(tier = 'keeper') AS _keepers, "
        "SUM(%1 = 'read' AND readAt IS NULL AND kind = 'url') AS _unread, "
        "SUM(pinned = 1) AS _pinned, SUM(aiState = 'pending') AS _sorting, "
        "SUM(%1 IS NULL AND aiState = 'done' AND kind <> 'image' AND kind <> 'file') AS _unsorted "
        "FROM clip WHERE deletedAt IS NULL"_s.arg(shelf);
    // SUM over no rows is NULL, so value_or(0) still puts each of the seven keys at zero on an
    // empty table.
    db.forEachRow(lists, {}, [&counts](const Row &row) {
        for (const QString &key : {u"_all"_s, u"_agents"_s, u"_keepers"_s, u"_unread"_s,
                                   u"_pinned"_s, u"_sorting"_s, u"_unsorted"_s})
            counts.insert(key, int(row.optionalInteger(key).value_or(0)));
    });
    QHash<QString, int> perKind;
    db.forEachRow(u"SELECT kind, COUNT(*) AS n FROM clip WHERE deletedAt IS NULL GROUP BY kind"_s,
                  {}, [&perKind](const Row &row) {
                      perKind.insert(row.text(u"kind"_s), int(row.integer(u"n"_s)));
                  });
    // Each primary group counts the clips of all its kinds, and a kind with no clips adds 0
    // through value(). An empty library yields no shelf rows, so its 13 keys are the seven list
    // keys plus one per group.
    for (KindFilter group : primaryKindFilters()) {
        int sum = 0;
        for (ClipKind kind : kinds(group))
            sum += perKind.value(rawText(kind));
        counts.insert(u"kind:"_s + rawText(group), sum);
    }
    return counts;
}

// Random clips and random changes to them, from a fixed seed so a failure repeats.
class Mixer
{
public:
    // Uniform over the whole list, which must hold at least one item; this is why the test ingests
    // when there are no clips yet.
    template<typename T> const T &pick(const QList<T> &list)
    {
        return list[std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(random)];
    }

    // Draws 0 to 99, so chance(20) is true for 20 of the 100 values.
    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; }

    template<typename T> std::optional<T> maybe(const QList<T> &list, int percent = 50)
    {
        return chance(percent) ? std::optional(pick(list)) : std::nullopt;
    }

    // Few distinct texts, so that ingests merge as often as they insert.
    Clip clip(const QDateTime &at)
    {
        const QString text = u"text %1"_s.arg(std::uniform_int_distribution<int>(0, 40)(random));
        Clip clip = StoreTest::textClip(text, at);
        change(clip);
        return clip;
    }

    // Every column the counts read.
    void change(Clip &clip)
    {
        // Each field is drawn on its own, so any mix of kind, shelf, AI state, tier and flags can
        // reach the tally. readAt, when set, takes the creation time.
        clip.kind = pick(allClipKinds());
        clip.collection = maybe(allCollections());
        clip.userCollection = maybe(allCollections(), 25);
        clip.aiState =
            pick(QList{AIState::LocalOnly, AIState::Pending, AIState::Done, AIState::Failed});
        clip.tier = maybe(QList{Tier::Keeper, Tier::Normal, Tier::Ephemeral});
        clip.pinned = chance(20);
        clip.origin = chance(30) ? ClipOrigin::Agent : ClipOrigin::User;
        clip.kept = chance(50);
        clip.readAt = chance(50) ? std::optional(clip.createdAt) : std::nullopt;
        clip.sensitive = chance(15) ? std::optional(SensitiveReason::ApiKey) : std::nullopt;
    }

    std::mt19937 random{20261212};
};

class CountsTally : public testing::Test
{
protected:
    QString path() const { return folder.filePath(u"library.sqlite"_s); }

    // A second connection to the library, for what the store does not offer.
    Database &look()
    {
        // Opened on first use and then kept, so every reference scan reuses one connection beside
        // the store's own.
        if (!m_look)
            m_look = Database::openFile(path());
        return *m_look;
    }

    QHash<QString, int> reference()
    {
        return look().read([](Connection &db) { return countedByScanning(db); });
    }

    // There is no deletedAt filter, so deleted clips stay in the pick list. Edits, deletes and
    // pulls therefore also land on clips that are already deleted.
    QList<Clip> everyClip()
    {
        return look().read(
            [](Connection &db) { return ClipTable::clips(db, u"SELECT * FROM clip"_s); });
    }

    QTemporaryDir folder;

private:
    std::shared_ptr<Database> m_look;
};

TEST_F(CountsTally, EqualsTheScanningCountsAfterEveryRandomChange)
{
    ManualClock clock;
    const auto store = LibraryStore::openFile(path(), folder.filePath(u"images"_s));
    store->setClock(clock);
    Mixer mix;
    for (int step = 0; step < 600; ++step) {
        clock.setNow(clock.now().addSecs(60));
        const QList<Clip> clips = everyClip();
        // Out of 100 draws: 0–34 ingest, 35–54 edit, 55–64 shelf move, 65–74 delete, 75–89 pull,
        // 90–97 purge and 98–99 erase. A draw of 60, for example, moves a shelf.
        const int action = std::uniform_int_distribution<int>(0, 99)(mix.random);
        QString done = u"ingest"_s;
        if (action < 35 || clips.isEmpty()) {
            store->ingest(mix.clip(clock.now()));
        } else if (action < 55) {
            done = u"edit"_s;
            store->update(mix.pick(clips).id, [&mix](Clip &clip) { mix.change(clip); });
        } else if (action < 65) {
            done = u"shelf move"_s;
            store->update(mix.pick(clips).id, [&mix](Clip &clip) {
                clip.userCollection = mix.maybe(allCollections(), 80);
            });
        } else if (action < 75) {
            done = u"delete"_s;
            store->deleteClip(mix.pick(clips).id);
        } else if (action < 90) {
            done = u"pull"_s;
            // Builds a remote page of five clips. Each is a stored clip half the time and a new
            // one otherwise, with every column redrawn, a fifth of them arriving deleted, and
            // updatedAt 30 seconds past the clock.
            QList<Clip> page;
            for (int i = 0; i < 5; ++i) {
                Clip pulled = mix.chance(50) ? mix.pick(clips) : mix.clip(clock.now());
                mix.change(pulled);
                pulled.deletedAt = mix.chance(20) ? std::optional(clock.now()) : std::nullopt;
                pulled.updatedAt = clock.now().addSecs(30);
                page.append(pulled);
            }
            store->applyRemote(page, [&] { return clock.now(); });
        } else if (action < 98) {
            done = u"purge"_s;
            // Half the purges use the clock's time; the other half use a time three hours later.
            store->purgeExpiredSensitive(clock.now().addSecs(mix.chance(50) ? 3600 * 3 : 0));
        } else {
            done = u"erase"_s;
            store->eraseHistory();
        }
        // ASSERT stops at the first step where the two drift apart, naming that step and its
        // action.
        ASSERT_EQ(store->counts(), reference())
            << "after step " << step << ", a " << done.toStdString();
    }
}

TEST_F(CountsTally, ElevenMigrationLibraryGainsTheTallyOfItsRows)
{
    Mixer mix;
    const QDateTime start(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);
    {
        const auto database = Database::openFile(path());
        // Stops at the first 11 migrations; the store runs the later ones when it opens the file
        // below.
        database->migrate(libraryMigrations().mid(0, 11));
        database->write([&](Connection &db) {
            for (int i = 0; i < 300; ++i) {
                Clip clip = mix.clip(start.addSecs(i));
                // The index suffix makes all 300 texts distinct, and the hash is recomputed to
                // match the new text.
                clip.text += QString::number(i);
                clip.contentHash = ContentHash::ofText(clip.text);
                clip.deletedAt = mix.chance(10) ? std::optional(start) : std::nullopt;
                StoreTest::insertIntoOlderLibrary(db, ClipRecord{clip, true, std::nullopt});
            }
            // Shelf texts this program does not know still count under their own keys.
            db.execute(u"UPDATE clip SET collection = 'archive' WHERE rowid % 7 = 0"_s);
        });
    }
    // Scanned before the store opens, so the store's tally must come from the migration alone.
    const QHash<QString, int> before = reference();

    const auto store = LibraryStore::openFile(path(), folder.filePath(u"images"_s));
    EXPECT_EQ(store->counts(), before);
    EXPECT_EQ(look().read([](Connection &db) {
        return *db.firstRow(u"SELECT COUNT(*) AS n FROM clip"_s, {},
                            [](const Row &row) { return int(row.integer(u"n"_s)); });
    }),
              300);
    const QStringList indexes = look().read([](Connection &db) {
        return db.rows(
            u"SELECT name FROM sqlite_master WHERE type = 'index' AND name IN "
            "('clip_list_order', 'clip_shelf_order', 'clip_shelf_value') ORDER BY name"_s,
            {}, [](const Row &row) { return row.text(u"name"_s); });
    });
    EXPECT_EQ(indexes,
              (QStringList{u"clip_list_order"_s, u"clip_shelf_order"_s, u"clip_shelf_value"_s}));

    store->ingest(mix.clip(start.addDays(1)));
    EXPECT_EQ(store->counts(), reference()) << "the triggers run from the first write on";
}

TEST_F(CountsTally, EmptyLibraryHasTheThirteenKeysAtZero)
{
    const auto store = LibraryStore::openFile(path(), folder.filePath(u"images"_s));
    const QHash<QString, int> counts = store->counts();
    EXPECT_EQ(counts.size(), 13);
    EXPECT_EQ(counts, reference());
    EXPECT_TRUE(std::all_of(counts.cbegin(), counts.cend(), [](int n) { return n == 0; }));
}

} // namespace
