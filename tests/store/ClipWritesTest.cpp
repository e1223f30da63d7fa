/*
 * Checks the write side of the library store: ingest, update, delete, remote apply, rich text,
 * erasing and purging, and the observations that report changes. Ingest merges a copy whose
 * content matches a live clip into that clip. Deletion leaves a tombstone row that keeps only
 * identity, kind, source and content hash. Each write is judged by what clip, fetch, outbox and
 * rich read back. The observation tests expect deliveries to arrive later through the event loop,
 * one per burst of commits, and only after commits that changed a clip row.
 */
#include "StoreFixture.h"
#include "store/LibraryFilter.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using ClipWrites = StoreTest;

// The 123 ms offset checks that times keep their milliseconds. Comparing whole clips covers each
// field set here, including an empty user tag list that must come back as a set, empty list rather
// than nullopt.
TEST_F(ClipWrites, StoredClipReadsBackEqualAtMillisecondPrecision)
{
    Clip clip = textClip(u"hello"_s, now().addMSecs(123));
    clip.sourceApp = u"org.gnome.TextEditor"_s;
    clip.tags = {u"a/b"_s, u"x"_s};
    clip.userTags = QStringList();
    clip.keyPoints = QStringList{u"one"_s};
    clip.skillRepo = SkillRepoRef{u"acme"_s, u"skills"_s};
    clip.sensitive = SensitiveReason::Otp;
    clip.readingValue = 4;
    clip.note = u"note"_s;
    store->ingest(clip);
    EXPECT_EQ(store->clip(clip.id), clip);
}

struct ExactText
{
    const char *name;
    QString text;
};

void PrintTo(const ExactText &c, std::ostream *out)
{
    *out << c.name;
}

class ClipTextsReadBack : public StoreTest, public testing::WithParamInterface<ExactText>
{};

// Every text column and every list of texts, through SQLite's UTF-8 and the lists' JSON.
TEST_P(ClipTextsReadBack, ExactlyAsStored)
{
    const QString &text = GetParam().text;
    // User tags carry a second entry, so the odd text must survive inside a JSON list without
    // cutting the list short.
    Clip clip = textClip(text);
    clip.title = text;
    clip.sourceApp = text;
    clip.note = text;
    clip.summary = text;
    clip.tags = {text};
    clip.userTags = QStringList{text, u"after"_s};
    clip.keyPoints = QStringList{text};
    store->ingest(clip);
    EXPECT_EQ(store->clip(clip.id), clip);
}

// Byte order marks at several places, and a NUL that the string literal operator keeps, must
// neither be stripped nor end the text; the empty text must not come back as a missing value.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClipTextsReadBack,
    testing::Values(ExactText{"LeadingByteOrderMark", u"\uFEFFhello"_s},
                    ExactText{"ByteOrderMarkInside", u"hel\uFEFFlo"_s},
                    ExactText{"LoneByteOrderMark", u"\uFEFF"_s},
                    ExactText{"TwoLeadingByteOrderMarks", u"\uFEFF\uFEFFhello"_s},
                    ExactText{"ByteOrderMarkAfterALineBreak", u"\n\uFEFFhello"_s},
                    ExactText{"Empty", u""_s}, ExactText{"NulInside", u"a\0b"_s}),
    [](const testing::TestParamInfo<ExactText> &info) { return info.param.name; });

TEST_F(ClipWrites, SameContentMergesIntoTheFirstClip)
{
    Clip first = textClip(u"hello"_s, now().addSecs(-60));
    first.sourceApp.reset();
    first.title = u"Greeting"_s;
    store->ingest(first);

    // Surrounding spaces and the line feed are trimmed before hashing, so this is the same
    // content. The first clip's row takes the copy: copyCount becomes 2, its creation and update
    // times move to this copy, and its title is kept. The second clip's id is never stored.
    Clip second = textClip(u"  hello\n"_s, now());
    second.sourceApp = u"org.gnome.Terminal"_s;
    const Clip merged = store->ingest(second);

    EXPECT_EQ(merged.id, first.id);
    EXPECT_EQ(merged.copyCount, 2);
    EXPECT_EQ(merged.createdAt, now());
    EXPECT_EQ(merged.updatedAt, now());
    EXPECT_EQ(merged.text, u"hello"_s);
    EXPECT_EQ(merged.title, u"Greeting"_s);
    EXPECT_EQ(merged.sourceApp, u"org.gnome.Terminal"_s) << "a missing source is filled";
    EXPECT_EQ(store->clip(first.id), merged);
    EXPECT_EQ(store->clip(second.id), std::nullopt);

    Clip third = textClip(u"hello"_s, now().addSecs(5));
    third.sourceApp = u"org.other"_s;
    EXPECT_EQ(store->ingest(third).sourceApp, u"org.gnome.Terminal"_s) << "a stored source is kept";
}

// A stored id rewritten to lower or mixed case must still be found and merged into, not
// duplicated: fetch lists one row, with two copies and the later time.
TEST(ClipWritesStoredId, SecondCopyMergesIntoARowWhoseIdIsNotUpperCase)
{
    const struct
    {
        const char *name;
        const char *rewrite;
    } cases[] = {
        {"lower case", "UPDATE clip SET id = lower(id)"},
        {"mixed case", "UPDATE clip SET id = lower(substr(id, 1, 8)) || substr(id, 9)"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"library.sqlite"_s);
        const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        const Clip first = StoreTest::textClip(u"hello"_s, start);
        // The temporary store lives only for this statement, so the rewrite below and the reopened
        // store both work on the committed row.
        LibraryStore::openFile(path, {})->ingest(first);
        Database::openFile(path)->write(
            [&](Connection &db) { db.execute(QString::fromUtf8(test.rewrite)); });
        const auto store = LibraryStore::openFile(path, {});

        const Clip merged = store->ingest(StoreTest::textClip(u"hello"_s, start.addSecs(60)));

        EXPECT_EQ(merged.id, first.id);
        EXPECT_EQ(merged.copyCount, 2);
        const QList<Clip> listed = store->fetch(LibraryFilter{});
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed[0].copyCount, 2);
        EXPECT_EQ(listed[0].createdAt, start.addSecs(60));
    }
}

// A tombstone keeps its content hash, yet contains() ignores it, so the next copy becomes a new
// clip with one copy while the tombstone stays.
TEST_F(ClipWrites, DeletedClipIsNotMergedInto)
{
    const Clip first = store->ingest(textClip(u"hello"_s));
    store->deleteClip(first.id);
    EXPECT_FALSE(store->contains(first.contentHash));

    const Clip again = store->ingest(textClip(u"hello"_s));
    EXPECT_NE(again.id, first.id);
    EXPECT_EQ(again.copyCount, 1);
    EXPECT_TRUE(store->contains(first.contentHash));
    EXPECT_TRUE(store->clip(first.id)->deletedAt.has_value());
}

TEST_F(ClipWrites, UpdateStampsTheClipAndMarksItDirty)
{
    const Clip clip = store->ingest(textClip(u"hello"_s, now().addSecs(-100)));
    // Marking the clip synced empties the outbox, so any entry after the update comes from the
    // update itself.
    store->markSynced({clip}, now().addSecs(-50));
    ASSERT_TRUE(store->outbox(10, true).isEmpty());

    // Moving the clock 30 seconds ahead makes the stamped time differ from the ingest time.
    clock.setNow(now().addSecs(30));
    // The mutation's updatedAt is overwritten with the clock's time after the mutation runs, and
    // the changed clip goes back into the outbox.
    store->update(clip.id, [](Clip &c) {
        c.pinned = true;
        c.updatedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    });
    const Clip updated = *store->clip(clip.id);
    EXPECT_TRUE(updated.pinned);
    EXPECT_EQ(updated.updatedAt, now()) << "the mutation cannot choose the update time";
    EXPECT_EQ(store->outbox(10, true), QList<Clip>{updated});

    // An id with no row must be ignored; an exception here would fail the test.
    store->update(SecureRandom::uuid(), [](Clip &c) { c.pinned = false; });
}

// Deletion stamps both times with the clock and leaves a row that clip() still returns.
TEST_F(ClipWrites, DeleteSetsTheDeletionTimeAndKeepsTheRow)
{
    const Clip clip = store->ingest(textClip(u"hello"_s));
    clock.setNow(now().addSecs(10));
    store->deleteClip(clip.id);
    const std::optional<Clip> deleted = store->clip(clip.id);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->deletedAt, now());
    EXPECT_EQ(deleted->updatedAt, now());
}

TEST_F(ClipWrites, ADeletedClipKeepsOnlyWhatItsTombstoneNeeds)
{
    const auto written = [this](const QString &text) {
        Clip clip = textClip(text);
        clip.kind = ClipKind::Url;
        clip.sourceApp = u"org.mozilla.firefox"_s;
        clip.sourceURL = u"https://example.org/"_s + text;
        clip.site = u"example.org"_s;
        clip.title = u"title of "_s + text;
        clip.summary = u"summary of "_s + text;
        clip.tags = {u"tag"_s};
        clip.userTags = QStringList{u"mine"_s};
        clip.note = u"note"_s;
        clip.keyPoints = QStringList{u"point"_s};
        clip.readingReason = u"reason"_s;
        return clip;
    };
    // A tombstone is reached three ways: deleting locally, pulling a clip that is already deleted,
    // and pulling a deletion, stamped one second later, of a clip stored here. Each way must keep
    // the same fields and clear every text, tag list and key point.
    const QList<std::pair<const char *, std::function<QUuid()>>> deletions{
        {"deleted here",
         [&] {
             const Clip clip = store->ingest(written(u"here"_s));
             store->deleteClip(clip.id);
             return clip.id;
         }},
        {"pulled deleted",
         [&] {
             Clip clip = written(u"pulled"_s);
             clip.deletedAt = now();
             store->applyRemote(clip, now());
             return clip.id;
         }},
        {"deleted by a pull",
         [&] {
             Clip clip = store->ingest(written(u"there"_s));
             clip.deletedAt = now().addSecs(1);
             clip.updatedAt = now().addSecs(1);
             store->applyRemote(clip, now());
             return clip.id;
         }},
    };
    for (const auto &[name, deletion] : deletions) {
        const std::optional<Clip> stored = store->clip(deletion());
        ASSERT_TRUE(stored) << name;
        EXPECT_TRUE(stored->deletedAt) << name;
        EXPECT_EQ(stored->kind, ClipKind::Url) << name;
        EXPECT_EQ(stored->sourceApp, u"org.mozilla.firefox"_s) << name;
        EXPECT_FALSE(stored->contentHash.isEmpty()) << name;
        EXPECT_EQ(stored->text, QString()) << name;
        EXPECT_TRUE(stored->tags.isEmpty()) << name;
        const QList<std::optional<QString>> texts{stored->sourceURL, stored->site,
                                                  stored->title,     stored->summary,
                                                  stored->note,      stored->readingReason};
        EXPECT_EQ(texts, QList<std::optional<QString>>(texts.size(), std::nullopt)) << name;
        EXPECT_EQ(stored->userTags, std::nullopt) << name;
        EXPECT_EQ(stored->keyPoints, std::nullopt) << name;
    }
}

// Rich text is replaced by each save and removed when its clip is deleted. A save for a deleted
// clip leaves nothing stored, eraseHistory drops it, and a save for an id with no clip row throws
// DatabaseError.
TEST_F(ClipWrites, RichTextFollowsItsClipRow)
{
    const Clip clip = store->ingest(textClip(u"hello"_s));
    const RichText rich = *RichText::make(QByteArray("{\\rtf1 hello}"), QByteArray("<b>hello</b>"));
    store->saveRich(rich, clip.id);
    EXPECT_EQ(store->rich(clip.id), rich);

    store->saveRich(*RichText::make(std::nullopt, QByteArray("<i>x</i>")), clip.id);
    EXPECT_EQ(store->rich(clip.id)->rtf(), std::nullopt) << "an earlier row is replaced";

    const Clip other = store->ingest(textClip(u"other"_s));
    store->saveRich(rich, other.id);
    store->deleteClip(clip.id);
    EXPECT_EQ(store->rich(clip.id), std::nullopt) << "a deleted clip keeps no words";
    store->saveRich(rich, clip.id);
    EXPECT_EQ(store->rich(clip.id), std::nullopt) << "nor takes any after its deletion";
    EXPECT_EQ(store->rich(other.id), rich);
    store->eraseHistory();
    EXPECT_EQ(store->rich(other.id), std::nullopt);

    EXPECT_THROW(store->saveRich(rich, SecureRandom::uuid()), DatabaseError);
}

// eraseHistory removes every clip row, tombstones and sensitive clips included, but keeps meta
// values such as the sync cursor; eraseAll removes those as well.
TEST_F(ClipWrites, EraseKeepsOrDropsTheBookkeeping)
{
    const Clip first = store->ingest(textClip(u"hello"_s));
    Clip secret = textClip(u"482913"_s);
    secret.sensitive = SensitiveReason::Otp;
    store->ingest(secret);
    store->deleteClip(first.id);
    store->setMeta(u"sync.cursor"_s, u"42"_s);

    store->eraseHistory();
    EXPECT_FALSE(store->clip(first.id));
    EXPECT_FALSE(store->clip(secret.id));
    EXPECT_EQ(store->meta(u"sync.cursor"_s), u"42"_s);

    const Clip again = store->ingest(textClip(u"again"_s));
    store->eraseAll();
    EXPECT_FALSE(store->clip(again.id));
    EXPECT_EQ(store->meta(u"sync.cursor"_s), std::nullopt);
}

TEST_F(ClipWrites, PurgeRemovesSecretsOlderThanAnHour)
{
    const auto secret = [this](const QString &text, int minutesAgo) {
        Clip clip = textClip(text, now().addSecs(-60 * minutesAgo));
        clip.sensitive = SensitiveReason::Otp;
        return store->ingest(clip);
    };
    // Secrets 59, 61 and 90 minutes old against a one-hour limit: the last two go, the deleted one
    // included, so removed is 2 and their hashes are reported. The two-hour ordinary clip stays,
    // since only sensitive clips expire here.
    const Clip fresh = secret(u"111111"_s, 59);
    const Clip old = secret(u"222222"_s, 61);
    const Clip oldDeleted = secret(u"333333"_s, 90);
    store->deleteClip(oldDeleted.id);
    store->saveRich(*RichText::make(QByteArray("rtf"), std::nullopt), old.id);
    const Clip ordinary = store->ingest(textClip(u"ordinary"_s, now().addSecs(-7200)));

    const LibraryStore::PurgeResult result = store->purgeExpiredSensitive(now());
    EXPECT_EQ(result.removed, 2);
    QStringList hashes = result.contentHashes;
    hashes.sort();
    QStringList expected{old.contentHash, oldDeleted.contentHash};
    expected.sort();
    EXPECT_EQ(hashes, expected);
    EXPECT_TRUE(store->clip(fresh.id));
    EXPECT_FALSE(store->clip(old.id));
    EXPECT_FALSE(store->clip(oldDeleted.id));
    EXPECT_FALSE(store->rich(old.id));
    EXPECT_TRUE(store->clip(ordinary.id));
    // The purged rows are gone entirely, tombstone hashes included, while the fresh secret's hash
    // remains.
    EXPECT_FALSE(store->anyClipHasContentHash(old.contentHash));
    EXPECT_TRUE(store->anyClipHasContentHash(fresh.contentHash));
}

TEST_F(ClipWrites, ImagesAwaitTextUntilItIsAppended)
{
    const auto image = [this](const QString &text, int secondsAgo) {
        Clip clip = textClip(text, now().addSecs(-secondsAgo));
        clip.kind = ClipKind::Image;
        // Each image gets its own hash from its text and age, so none merges with another.
        clip.contentHash = ContentHash::ofText(text + QString::number(secondsAgo));
        return store->ingest(clip);
    };
    const Clip waiting = image(u"Image · 10×10"_s, 10);
    const Clip newer = image(u"Image"_s, 5);
    image(u"Image\n\nrecognised words"_s, 1);
    const Clip deleted = image(u"Image · 1×1"_s, 2);
    store->deleteClip(deleted.id);

    // Images whose text has no blank line followed by recognised words, and that are not deleted,
    // come back newest first: the one from 5 seconds ago before the one from 10. The argument caps
    // the list length.
    const QList<Clip> awaiting = store->imagesAwaitingText(10);
    ASSERT_EQ(awaiting.size(), 2);
    EXPECT_EQ(awaiting[0].id, newer.id);
    EXPECT_EQ(awaiting[1].id, waiting.id);
    EXPECT_EQ(store->imagesAwaitingText(1).size(), 1);
}

// An observation that reads a clip, and one that reads nothing, are told alike.
TEST_F(ClipWrites, ObservationDeliversAfterEveryCommitThatChangedClips)
{
    using Start = std::function<std::unique_ptr<DatabaseObservation>(QObject &, int &)>;
    const QList<std::pair<const char *, Start>> observers{
        {"reading",
         [&](QObject &context, int &deliveries) {
             return store->observe(SecureRandom::uuid(), &context,
                                   [&deliveries](const std::optional<Clip> &) { ++deliveries; });
         }},
        {"changes only",
         [&](QObject &context, int &deliveries) {
             return store->observeChanges(&context, [&deliveries] { ++deliveries; });
         }},
    };
    for (const auto &[name, start] : observers) {
        SCOPED_TRACE(name);
        QObject context;
        int deliveries = 0;
        // The first delivery reports the initial read and comes only through the event loop, never
        // during the call that starts the observation.
        const auto observation = start(context, deliveries);
        EXPECT_EQ(deliveries, 0) << "never on the caller's own stack";
        ASSERT_TRUE(eventually([&] { return deliveries == 1; }));

        const Clip clip = store->ingest(textClip(u"hello %1"_s.arg(QLatin1String(name))));
        ASSERT_TRUE(eventually([&] { return deliveries == 2; }))
            << "changes to clips the observation does not show count too";
        store->update(clip.id, [](Clip &c) { c.pinned = true; });
        ASSERT_TRUE(eventually([&] { return deliveries == 3; }));

        // These writes are expected to change no clip row: an unknown id, a media mark on a text
        // clip made twice, a meta value, rich text, and syncing a clip the store never held.
        store->update(SecureRandom::uuid(), [](Clip &c) { c.pinned = true; });
        store->markMediaUploaded(clip.id);
        store->markMediaUploaded(clip.id);
        store->setMeta(u"k"_s, u"v"_s);
        store->saveRich(*RichText::make(QByteArray("x"), std::nullopt), clip.id);
        store->markSynced({textClip(u"unknown"_s)}, now());
        // Pending events are run so that a late delivery would still show in the count.
        processPendingEvents();
        EXPECT_EQ(deliveries, 3) << "writes that changed no clip row deliver nothing";
    }
}

// Texts of the timeline at each delivery of an observation of it.
class ObservedTimeline
{
public:
    // Each delivery's texts are appended before onDelivery runs. m_context is declared before
    // m_observation, so it exists when the observation is made with it and is destroyed after the
    // observation.
    ObservedTimeline(LibraryStore &store, std::function<void()> onDelivery = {})
        : m_observation(store.observe(LibraryFilter{.scope = LibraryFilter::Scope::timeline()},
                                      &m_context, [this, onDelivery](const QList<Clip> &clips) {
                                          QStringList texts;
                                          for (const Clip &clip : clips)
                                              texts.append(clip.text);
                                          deliveries.append(texts);
                                          if (onDelivery)
                                              onDelivery();
                                      }))
    {}

    QList<QStringList> deliveries;

private:
    QObject m_context;
    std::unique_ptr<DatabaseObservation> m_observation;
};

TEST_F(ClipWrites, BurstOfCommitsGivesOneRefreshWithTheLastState)
{
    ObservedTimeline timeline(*store);
    ASSERT_TRUE(eventually([&] { return timeline.deliveries.size() == 1; }));

    QStringList expected;
    // Twenty ingests, each a second newer, are expected as one delivery listing them newest first,
    // which prepend builds.
    for (int i = 0; i < 20; ++i) {
        const QString text = u"copy %1"_s.arg(i);
        store->ingest(textClip(text, now().addSecs(i)));
        expected.prepend(text);
    }
    // Waiting for the second delivery, then running pending events, shows that no third one
    // follows.
    ASSERT_TRUE(eventually([&] { return timeline.deliveries.size() == 2; }));
    processPendingEvents();
    EXPECT_EQ(timeline.deliveries.size(), 2) << "one refresh for the burst";
    EXPECT_EQ(timeline.deliveries.last(), expected);
}

// A commit made while a delivery is handled comes after that delivery's read, so it needs
// a delivery of its own.
TEST_F(ClipWrites, CommitDuringADeliveryGetsADeliveryOfItsOwn)
{
    int written = 0;
    // Each of the first three deliveries writes one more clip, so four deliveries must show 0, 1,
    // 2 and 3 clips; the store starts empty.
    ObservedTimeline timeline(*store, [&] {
        if (written == 3)
            return;
        ++written;
        store->ingest(textClip(u"written %1"_s.arg(written), now().addSecs(written)));
    });
    ASSERT_TRUE(eventually([&] { return timeline.deliveries.size() == 4; }));
    processPendingEvents();
    ASSERT_EQ(timeline.deliveries.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(timeline.deliveries[i].size(), i) << "each delivery shows the commits before it";
}

TEST_F(ClipWrites, ObservationOfOneClipFollowsIt)
{
    const Clip clip = store->ingest(textClip(u"hello"_s));
    QObject context;
    QList<std::optional<Clip>> seen;
    auto observation = store->observe(clip.id, &context,
                                      [&seen](const std::optional<Clip> &c) { seen.append(c); });
    ASSERT_TRUE(eventually([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0], clip);

    // A deletion is delivered as the tombstone, not as nullopt.
    store->deleteClip(clip.id);
    ASSERT_TRUE(eventually([&] { return seen.size() == 2; }));
    EXPECT_TRUE(seen[1]->deletedAt.has_value());

    // Dropping the observation stops it, so the later update must reach no callback.
    observation.reset();
    store->update(clip.id, [](Clip &c) { c.pinned = true; });
    processPendingEvents();
    EXPECT_EQ(seen.size(), 2) << "a finished observation delivers nothing more";
}

} // namespace
