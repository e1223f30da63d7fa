/*
 * Tests LibraryStore's sync bookkeeping: which clips the outbox offers, and how markSynced,
 * markRefused, markWaitingForRoom and markAllDirty change a clip's dirty state. It also covers how
 * applyRemote merges pulled copies and their image locations, and which pictures are offered for
 * upload or download. The fixture moves the manual clock to date each clip and returns it to base
 * afterwards, so orders by age are predictable. Two tests open their own store, one on a temporary
 * file so that a raw database connection can add a failing trigger.
 */
#include "StoreFixture.h"
#include "store/StoreDate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class SyncBookkeeping : public StoreTest
{
protected:
    // Dates the clip secondsAgo before base by moving the clock, then restores it, so the calls
    // that follow run at base.
    Clip addText(const QString &text, int secondsAgo)
    {
        clock.setNow(base.addSecs(-secondsAgo));
        const Clip clip = store->ingest(textClip(text));
        clock.setNow(base);
        return clip;
    }

    // Folding the location into the hash gives images with equal text but different locations
    // different hashes.
    Clip addImage(const QString &text, const std::optional<QString> &location,
                  AIState state = AIState::Done)
    {
        Clip clip = textClip(text);
        clip.kind = ClipKind::Image;
        clip.aiState = state;
        clip.imageURL = location;
        clip.contentHash = ContentHash::ofText(text + location.value_or(QString()));
        return store->ingest(clip);
    }

    QString localImage(const QString &name) const
    {
        return QUrl::fromLocalFile(store->imagesDirectory() + u"/"_s + name)
            .toString(QUrl::FullyEncoded);
    }

    static QList<QUuid> ids(const QList<Clip> &clips)
    {
        QList<QUuid> list;
        for (const Clip &clip : clips)
            list.append(clip.id);
        return list;
    }

    // Read from the clock once the fixture is built, and restored after every dated write.
    QDateTime base = now();
};

// The outbox holds plain (30 seconds old) and then the deletion (10 seconds old), oldest first.
// The sensitive clip, the file clip and the clip marked synced are left out, while a deleted clip
// stays in as a change still to send.
TEST_F(SyncBookkeeping, OutboxHoldsDirtyClipsThatMayLeave)
{
    const Clip plain = addText(u"plain"_s, 30);
    Clip secret = textClip(u"secret"_s);
    secret.sensitive = SensitiveReason::ApiKey;
    store->ingest(secret);
    Clip file = textClip(u"/home/ann/a.txt"_s);
    file.kind = ClipKind::File;
    store->ingest(file);
    const Clip clean = addText(u"clean"_s, 20);
    store->markSynced({clean}, now());
    const Clip deleted = addText(u"deleted"_s, 10);
    store->deleteClip(deleted.id);

    EXPECT_EQ(ids(store->outbox(200, true)), (QList<QUuid>{plain.id, deleted.id}));
}

// With the second argument false, the never-synced image whose text is read and which has a web
// location is held back. The pending image and the acknowledged one changed since are still
// offered, and with true the first is offered too.
TEST_F(SyncBookkeeping, ImagesLeaveWhenAllowedOrOnceKnown)
{
    const Clip done = addImage(u"Image\n\nread"_s, u"https://example.org/a.png"_s);
    const Clip pending = addImage(u"Image\n\nwords"_s, std::nullopt, AIState::Pending);
    const Clip known = addImage(u"Image\n\nknown"_s, std::nullopt);
    store->markSynced({known}, now());
    store->update(known.id, [](Clip &c) { c.pinned = true; });

    EXPECT_EQ(ids(store->outbox(200, false)).size(), 2);
    EXPECT_FALSE(ids(store->outbox(200, false)).contains(done.id));
    EXPECT_TRUE(ids(store->outbox(200, false)).contains(pending.id));
    EXPECT_TRUE(ids(store->outbox(200, true)).contains(done.id));
}

// An image with only its caption and a local file is not offered even with true. Once it is
// acknowledged and given recognised text after a blank line, it is offered to push and its picture
// to upload.
TEST_F(SyncBookkeeping, PictureStaysHomeUntilItsTextIsRead)
{
    const Clip unread = addImage(u"Image · 10×10"_s, localImage(u"a.png"_s));
    EXPECT_TRUE(store->outbox(200, true).isEmpty());
    store->markSynced({unread}, now());

    store->update(unread.id, [](Clip &c) { c.text += u"\n\nrecognised"_s; });
    EXPECT_EQ(ids(store->outbox(200, true)), QList<QUuid>{unread.id});
    EXPECT_EQ(ids(store->imagesToUpload(20)), QList<QUuid>{unread.id});
}

// Clips are 1000 down to 751 seconds old; the limit of 200 keeps the 200 oldest, in order of age.
TEST_F(SyncBookkeeping, OutboxTakesTheOldestChangesFirst)
{
    QList<QUuid> expected;
    for (int i = 0; i < 250; ++i) {
        const Clip clip = addText(u"clip %1"_s.arg(i), 1000 - i);
        if (i < 200)
            expected.append(clip.id);
    }
    EXPECT_EQ(ids(store->outbox(200, false)), expected);
}

// The batch is read at base and the edit comes one second later, before markSynced. First stays
// dirty because its stored change is newer than the pushed copy, while second is cleared.
// markAllDirty then marks both.
TEST_F(SyncBookkeeping, EditDuringPushKeepsTheClipDirty)
{
    const Clip first = addText(u"first"_s, 10);
    const Clip second = addText(u"second"_s, 5);
    const QList<Clip> batch = store->outbox(200, false);
    clock.setNow(base.addSecs(1));
    store->update(first.id, [](Clip &c) { c.note = u"edited"_s; });
    store->markSynced(batch, now());

    EXPECT_EQ(ids(store->outbox(200, false)), QList<QUuid>{first.id});
    store->markAllDirty();
    EXPECT_EQ(store->outbox(200, false).size(), 2);
    Q_UNUSED(second);
}

// Pulled clips are stored clean, so the outbox starts empty, and markAllDirty marks only the
// non-sensitive one.
TEST_F(SyncBookkeeping, MarkAllDirtyLeavesSecretsOut)
{
    Clip secret = textClip(u"secret"_s);
    secret.sensitive = SensitiveReason::Otp;
    store->applyRemote(secret, now());
    store->applyRemote(textClip(u"pulled"_s), now());
    ASSERT_TRUE(store->outbox(200, true).isEmpty());
    store->markAllDirty();
    EXPECT_EQ(store->outbox(200, true).size(), 1);
}

// Each case seeds one image clip, clean or dirty, pulls a copy with a title and an older or newer
// time, and checks whether the title arrived, which location was kept and whether the row is still
// dirty. A clean row is always replaced, and a dirty row survives only when strictly newer, so
// equal times go to the pulled copy. When no location is pulled, ours is kept; a web address or
// media reference replaces it; a file location from elsewhere is ignored.
TEST_F(SyncBookkeeping, ApplyRemoteRules)
{
    const QDateTime serverTime = base.addSecs(100);
    const QString local = localImage(u"pic.png"_s);
    struct Case
    {
        const char *name;
        bool localDirty;
        int pulledAge; // seconds the pulled update is older (+) or newer (-) than the local one
        std::optional<QString> storedImage;
        std::optional<QString> pulledImage;
        bool replaced;
        std::optional<QString> expectedImage;
        bool recordsMedia;
    };
    const Case cases[] = {
        {"clean row is overwritten, even by an older copy", false, 50, {}, {}, true, {}, false},
        {"dirty and newer local row wins", true, 50, local, u"media:1"_s, false, local, false},
        {"dirty row of equal time loses",
         true,
         0,
         {},
         u"https://x.org/a.png"_s,
         true,
         u"https://x.org/a.png"_s,
         false},
        {"newer pulled copy wins over a dirty row", true, -5, {}, {}, true, {}, false},
        {"local picture kept when none pulled", false, 0, local, {}, true, local, false},
        {"web address replaces a local picture", false, 0, local, u"https://x.org/b.png"_s, true,
         u"https://x.org/b.png"_s, false},
        {"media reference replaces a web address", false, 0, u"https://x.org/c.png"_s, u"media:9"_s,
         true, u"media:9"_s, false},
        {"another machine's file never replaces ours", false, 0, local,
         u"file:///Users/ann/pic.png"_s, true, local, false},
    };
    for (const Case &test : cases) {
        // Empties the store so each case starts alone, which lets the outbox count below stand for
        // this one clip.
        store->eraseHistory();
        Clip stored = textClip(u"stored\n\nread"_s);
        stored.kind = ClipKind::Image;
        stored.imageURL = test.storedImage;
        store->ingest(stored);
        if (!test.localDirty)
            store->markSynced({stored}, base);

        Clip pulled = stored;
        pulled.title = u"Filed"_s;
        // Positive ages make the pulled copy older: 50 dates it 50 seconds before the stored one,
        // and -5 five seconds after.
        pulled.updatedAt = stored.updatedAt.addSecs(-test.pulledAge);
        pulled.imageURL = test.pulledImage;
        store->applyRemote(pulled, serverTime);

        const Clip after = *store->clip(stored.id);
        EXPECT_EQ(after.title.has_value(), test.replaced) << test.name;
        EXPECT_EQ(after.imageURL, test.expectedImage) << test.name;
        const bool dirty = store->outbox(200, true).size() == 1;
        EXPECT_EQ(dirty, !test.replaced && test.localDirty) << test.name;
        // When the local picture survives a replacing pull, acknowledging the row is expected to
        // offer its picture for upload, since recordsMedia is false in every case here.
        if (test.replaced && test.expectedImage == local) {
            store->markSynced({after}, serverTime);
            EXPECT_EQ(store->imagesToUpload(20).isEmpty(), test.recordsMedia) << test.name;
        }
    }
}

// A pulled copy of an image clip whose stored location names a file here, with that file
// present or gone (the picture of a clip deleted here and brought back by another device).
TEST(SyncBookkeepingPicture, PulledLocationByStoredFile)
{
    QTemporaryDir images;
    const auto store = LibraryStore::openInMemory(images.path());
    const QString file = images.filePath(u"abc.png"_s);
    const QString local = LibraryStore::localImageUrl(file);
    const QDateTime base(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case
    {
        const char *name;
        bool filePresent;
        std::optional<QString> pulledImage;
        std::optional<QString> expectedImage;
        bool downloads;
        bool recordsMedia;
    };
    // With the file present, a media reference keeps our location and nothing is offered for
    // upload, while a web address replaces it. With the file missing, a media reference replaces
    // the location and queues a download. A pull with no location keeps ours either way.
    const Case cases[] = {
        {"present, media: the server has our picture", true, u"media:7"_s, local, false, true},
        {"present, none", true, {}, local, false, false},
        {"present, web address", true, u"https://x.org/b.png"_s, u"https://x.org/b.png"_s, false,
         false},
        {"missing, media: downloaded again", false, u"media:7"_s, u"media:7"_s, true, false},
        {"missing, none", false, {}, local, false, false},
        {"missing, web address", false, u"https://x.org/b.png"_s, u"https://x.org/b.png"_s, false,
         false},
    };
    for (const Case &test : cases) {
        store->eraseHistory();
        // Only whether the file exists matters, so it is removed each round and rewritten with a
        // few bytes when the case wants it.
        QFile::remove(file);
        if (test.filePresent) {
            QFile picture(file);
            ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
            picture.write("png");
        }
        Clip stored = StoreTest::textClip(u"picture\n\nread"_s, base);
        stored.kind = ClipKind::Image;
        stored.imageURL = local;
        store->ingest(stored);
        // Acknowledged first so the row is clean, and the copy dated 30 seconds later replaces it.
        store->markSynced({stored}, base);

        Clip pulled = stored;
        pulled.updatedAt = base.addSecs(30);
        pulled.imageURL = test.pulledImage;
        store->applyRemote(pulled, base.addSecs(60));

        EXPECT_EQ(store->clip(stored.id)->imageURL, test.expectedImage) << test.name;
        EXPECT_EQ(!store->imagesToDownload(20).isEmpty(), test.downloads) << test.name;
        if (test.filePresent && test.expectedImage == local)
            EXPECT_EQ(store->imagesToUpload(20).isEmpty(), test.recordsMedia) << test.name;
    }
}

TEST_F(SyncBookkeeping, ApplyRemoteInsertsAnUnknownClipClean)
{
    Clip pulled = textClip(u"from the phone"_s);
    pulled.kind = ClipKind::Image;
    pulled.imageURL = u"file:///private/var/pic.png"_s;
    store->applyRemote(pulled, base.addSecs(5));
    const Clip stored = *store->clip(pulled.id);
    EXPECT_EQ(stored.imageURL, std::nullopt) << "a file location of another machine is dropped";
    EXPECT_TRUE(store->outbox(200, true).isEmpty());
    // Even with false, the later local edit puts it in the outbox, like the acknowledged image in
    // ImagesLeaveWhenAllowedOrOnceKnown.
    store->update(pulled.id, [](Clip &c) { c.note = u"x"_s; });
    EXPECT_EQ(store->outbox(200, false).size(), 1) << "it counts as acknowledged";
}

// The older pulled copy loses to the dirty local clip, which keeps no title, and the new clip is
// inserted. The observer of the local clip gets its first delivery and then exactly one more for
// the whole page.
TEST_F(SyncBookkeeping, PageOfPulledClipsIsOneTransaction)
{
    const Clip dirtyAndNewer = addText(u"local edit"_s, 0);
    Clip olderCopy = dirtyAndNewer;
    olderCopy.updatedAt = dirtyAndNewer.updatedAt.addSecs(-60);
    olderCopy.title = u"Server's"_s;
    const Clip fresh = textClip(u"from the server"_s);

    QObject context;
    int deliveries = 0;
    const auto observation = store->observe(
        dirtyAndNewer.id, &context, [&deliveries](const std::optional<Clip> &) { ++deliveries; });
    ASSERT_TRUE(eventually([&] { return deliveries == 1; }));
    store->applyRemote(QList<Clip>{olderCopy, fresh}, [this] { return base; });
    ASSERT_TRUE(eventually([&] { return deliveries == 2; }));
    // Draining the event loop gives any queued second delivery from the page the chance to arrive
    // before the count is checked.
    processPendingEvents();
    EXPECT_EQ(deliveries, 2) << "one page, one delivery";
    EXPECT_EQ(store->clip(dirtyAndNewer.id)->title, std::nullopt) << "the newer local edit stands";
    EXPECT_TRUE(store->clip(fresh.id));
}

TEST(SyncBookkeepingPage, EachPulledClipHasItsOwnTimeAndAFailureKeepsThoseBeforeIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"library.sqlite"_s);
    // The same file is opened twice: through the store, and as a raw database used to add a
    // trigger that aborts any insert of a clip whose text is "refused".
    const auto store = LibraryStore::openFile(path, {});
    const auto raw = Database::openFile(path);
    raw->write([](Connection &db) {
        db.execute(u"CREATE TRIGGER refuse BEFORE INSERT ON clip WHEN new.text = 'refused' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    });
    const QDateTime base(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    QList<Clip> page;
    for (const QString &text : {u"first"_s, u"second"_s, u"refused"_s, u"after"_s})
        page.append(StoreTest::textClip(text, base));
    int reads = 0;

    // The time function is called once per clip in order, with reads going 0, 1, 2. First is
    // stamped base and second base plus one second, and the refused insert throws before "after"
    // is written.
    EXPECT_THROW(store->applyRemote(page, [&] { return base.addSecs(reads++); }), DatabaseError);

    // Read back through the raw handle, ordered by text: the earlier two stay stored clean with
    // their own sync times, and neither the refused clip nor the one after it is present.
    const auto stored = raw->read([](Connection &db) {
        return db.rows(u"SELECT text, syncedAt, dirty FROM clip ORDER BY text"_s, {},
                       [](const Row &row) {
                           return QStringList{row.text(u"text"_s), row.text(u"syncedAt"_s),
                                              row.text(u"dirty"_s)};
                       });
    });
    const QList<QStringList> expected{
        {u"first"_s, StoreDate::toText(base), u"0"_s},
        {u"second"_s, StoreDate::toText(base.addSecs(1)), u"0"_s},
    };
    EXPECT_EQ(stored, expected);
}

// Only good is offered. A file in a subfolder, one outside the folder, one in a sibling folder
// whose name starts the same, and one whose path differs only where "_" replaces a letter are all
// refused. Uploaded is marked twice and stays out, as do the never-acknowledged, deleted and
// sensitive images.
TEST_F(SyncBookkeeping, ImagesToUploadOffersOnlyAcknowledgedPicturesInTheImagesFolder)
{
    const auto acknowledged = [this](const QString &text, const QString &location) {
        const Clip clip = addImage(text + u"\n\nread"_s, location);
        store->markSynced({clip}, now());
        return clip;
    };
    const Clip good = acknowledged(u"good"_s, localImage(u"good.png"_s));
    acknowledged(u"nested"_s, localImage(u"sub/nested.png"_s));
    acknowledged(u"elsewhere"_s, u"file:///etc/passwd"_s);
    acknowledged(u"sibling"_s,
                 QUrl::fromLocalFile(store->imagesDirectory() + u"-x/a.png"_s).toString());
    acknowledged(u"wildcard"_s, localImage(u"a.png"_s).replace(u"images"_s, u"imag_s"_s));
    const Clip uploaded = acknowledged(u"uploaded"_s, localImage(u"up.png"_s));
    store->markMediaUploaded(uploaded.id);
    store->markMediaUploaded(uploaded.id);
    addImage(u"never acknowledged\n\nx"_s, localImage(u"new.png"_s));
    const Clip deleted = acknowledged(u"deleted"_s, localImage(u"del.png"_s));
    store->deleteClip(deleted.id);
    Clip secret = textClip(u"secret\n\nx"_s);
    secret.kind = ClipKind::Image;
    secret.sensitive = SensitiveReason::Otp;
    secret.imageURL = localImage(u"s.png"_s);
    store->applyRemote(secret, now());

    EXPECT_EQ(ids(store->imagesToUpload(20)), QList<QUuid>{good.id});
}

// A media reference is offered for download once acknowledged. Setting the local file afterwards
// leaves updatedAt alone and makes nothing dirty, and the picture is then neither downloaded again
// nor uploaded.
TEST_F(SyncBookkeeping, DownloadedPictureIsNeitherPushedNorUploaded)
{
    const Clip remote = addImage(u"Image\n\nx"_s, u"media:abc"_s);
    store->markSynced({remote}, now());
    EXPECT_EQ(ids(store->imagesToDownload(20)), QList<QUuid>{remote.id});

    store->setLocalImage(remote.id, localImage(u"abc.png"_s));
    const Clip after = *store->clip(remote.id);
    EXPECT_EQ(after.updatedAt, remote.updatedAt);
    EXPECT_TRUE(store->outbox(200, true).isEmpty());
    EXPECT_TRUE(store->imagesToDownload(20).isEmpty());
    EXPECT_TRUE(store->imagesToUpload(20).isEmpty());
}

// A change refused for want of room stays dirty but leaves the outbox, no longer counts as
// sorting and wins over an older copy pulled, until one of its ways out.
TEST_F(SyncBookkeeping, AChangeWaitingForRoomHoldsUntilOneOfItsWaysOut)
{
    // Each case names the step that ends the wait, whether the clip is then in the outbox, whether
    // it still waits, and the AI state expected after.
    struct Case
    {
        const char *name;
        std::function<void(LibraryStore &, const Clip &)> end;
        bool inOutbox;
        bool waits;
        AIState state;
    };
    // The pulled copy differs in note and state and carries no refusal time, so whether it won
    // shows in the clip read back.
    const auto pulledCopy = [](const Clip &waiting, int seconds) {
        Clip copy = waiting;
        copy.updatedAt = waiting.updatedAt.addSecs(seconds);
        copy.note = u"the server's copy"_s;
        copy.aiState = AIState::Done;
        copy.roomRefusedAt.reset();
        return copy;
    };
    const Case cases[] = {
        {"an older copy pulled",
         [&](LibraryStore &s, const Clip &c) { s.applyRemote(pulledCopy(c, -60), now()); }, false,
         true, AIState::LocalOnly},
        {"a change of its own",
         [](LibraryStore &s, const Clip &c) {
             s.update(c.id, [](Clip &clip) { clip.pinned = true; });
         },
         true, false, AIState::LocalOnly},
        {"a change of account", [](LibraryStore &s, const Clip &) { s.markAllDirty(); }, true,
         false, AIState::LocalOnly},
        {"taken by the server",
         [this](LibraryStore &s, const Clip &c) { s.markSynced({c}, now()); }, false, false,
         AIState::Pending},
        {"refused for good", [this](LibraryStore &s, const Clip &c) { s.markRefused({c}, now()); },
         false, false, AIState::LocalOnly},
        {"a newer copy pulled",
         [&](LibraryStore &s, const Clip &c) { s.applyRemote(pulledCopy(c, 60), now()); }, false,
         false, AIState::Done},
    };
    for (const Case &test : cases) {
        // A fresh library per case, sharing the images directory and the test's clock, so no case
        // sees another case's clip.
        const auto library = LibraryStore::openInMemory(store->imagesDirectory());
        library->setClock(clock);
        Clip clip = textClip(u"a note grown past the room"_s);
        clip.note = u"grown"_s;
        clip = library->ingest(clip);
        ASSERT_EQ(library->counts().value(u"_sorting"_s), 1);
        const QDateTime refusedAt = now();
        library->markWaitingForRoom({clip}, refusedAt);
        const Clip waiting = *library->clip(clip.id);
        EXPECT_EQ(waiting.roomRefusedAt, refusedAt) << test.name;
        EXPECT_EQ(library->lastRoomRefusal(), refusedAt) << test.name;
        EXPECT_TRUE(library->outbox(200, true).isEmpty()) << test.name;
        EXPECT_EQ(library->counts().value(u"_sorting"_s), 0) << test.name;

        // The step runs one second after the refusal, so writes it makes are dated after it.
        clock.setNow(base.addSecs(1));
        test.end(*library, waiting);
        clock.setNow(base);
        const Clip after = *library->clip(clip.id);
        EXPECT_EQ(ids(library->outbox(200, true)).contains(clip.id), test.inOutbox) << test.name;
        EXPECT_EQ(ids(library->waitingForRoom(200, true, std::nullopt)).contains(clip.id),
                  test.waits)
            << test.name;
        EXPECT_EQ(after.roomRefusedAt.has_value(), test.waits) << test.name;
        EXPECT_EQ(after.aiState, test.state) << test.name;
        // Only an older pull leaves the clip waiting, and then the clip's own note stands over the
        // server's.
        if (test.waits)
            EXPECT_EQ(after.note, u"grown"_s) << test.name;
    }
}

// The changes waiting for room are read oldest first, each batch after the last one offered,
// and never a deletion: it is no longer waiting once made.
TEST_F(SyncBookkeeping, WaitingChangesAreReadAfterTheLastOneOffered)
{
    const Clip first = addText(u"first"_s, 30);
    const Clip second = addText(u"second"_s, 20);
    const Clip third = addText(u"third"_s, 10);
    store->markWaitingForRoom({first, second, third}, now());
    // With no earlier clip given, reading starts from the oldest; passing second continues after
    // it. After the deletion, third no longer waits and is sent through the outbox as a deletion.
    EXPECT_EQ(ids(store->waitingForRoom(2, true, std::nullopt)),
              (QList<QUuid>{first.id, second.id}));
    EXPECT_EQ(ids(store->waitingForRoom(2, true, second)), QList<QUuid>{third.id});
    store->deleteClip(third.id);
    EXPECT_TRUE(store->waitingForRoom(2, true, second).isEmpty());
    EXPECT_EQ(ids(store->outbox(200, true)), QList<QUuid>{third.id});
}

// A page tells how many clips here it deleted: not one deleted here already, whose deletion
// comes back, nor one never here.
TEST_F(SyncBookkeeping, APulledPageCountsTheClipsItDeletedHere)
{
    const Clip kept = addText(u"kept here"_s, 30);
    const Clip deletedHere = addText(u"deleted here"_s, 20);
    store->deleteClip(deletedHere.id);
    // A deletion from the server, dated five seconds after base, with the text emptied.
    const auto tombstone = [this](Clip clip) {
        clip.updatedAt = base.addSecs(5);
        clip.deletedAt = base.addSecs(5);
        clip.text.clear();
        return clip;
    };
    const QList<Clip> page{tombstone(kept), tombstone(*store->clip(deletedHere.id)),
                           tombstone(textClip(u"never here"_s))};
    // The return value is 1 because only the kept clip goes from present to deleted.
    EXPECT_EQ(store->applyRemote(page, [this] { return now(); }), 1);
}

// Setting a key again replaces its value, and an unset key reads as nullopt.
TEST_F(SyncBookkeeping, MetaKeepsOneValuePerKey)
{
    EXPECT_EQ(store->meta(u"sync.owner"_s), std::nullopt);
    store->setMeta(u"sync.owner"_s, u"a"_s);
    store->setMeta(u"sync.owner"_s, u"b"_s);
    EXPECT_EQ(store->meta(u"sync.owner"_s), u"b"_s);
}

} // namespace
