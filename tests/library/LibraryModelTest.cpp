/*
 * Drives LibraryModel end to end against the fixture's store, fake recognizer, test clock and
 * settings. Copies go in through ingest, and tests check the stored rows, the observed lists, the
 * picture folder and the text read back from pictures. Picture text is read off the calling thread
 * and the lists update through observations, so tests that need either one poll with eventually.
 * Where a test swaps the recognizer, it assigns it before makeModel rebuilds the model. The last
 * test checks LibraryScope on its own, with no fixture.
 */
#include "LibraryTestSupport.h"
#include "api/SyncError.h"
#include "clips/Intake.h"
#include "library/ImageFolder.h"
#include "library/ImageText.h"
#include "library/LibraryLists.h"
#include "library/LibraryScope.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Text that intake flags as sensitive with reason ApiKey. It is used both as a copied text and as
// text drawn in a picture.
const QString apiKeyText = u"key sk-proj-abcDEF123_ghiJKL456-mnoP"_s;

// Each seed gives distinct bytes and so a distinct content hash. That hash keys both the fake
// recognizer's answers and the stored row, and the same seed twice yields the same picture.
QByteArray pictureBytes(const char *seed)
{
    // Intake takes the bytes as they come; the fake recognizer knows them by their hash.
    return QByteArray("\x89PNG\r\n\x1a\n") + seed;
}

class LibraryModelTest : public testing::Test, public ModelFixture
{
protected:
    // Shorthand for whatever model the fixture holds at the moment of the call, so it is valid
    // only while one is held.
    LibraryModel &m() { return *model; }

    // Reads the stored row straight after ingest without waiting, so the text row must be written
    // synchronously. On a miss it records a failure naming the text and returns a default Clip so
    // the test keeps running.
    Clip ingestText(const QString &text)
    {
        m().ingest(textCopy(text));
        const std::optional<Clip> clip = stored(ContentHash::ofText(text));
        EXPECT_TRUE(clip) << text.toStdString();
        return clip.value_or(Clip{});
    }

    // Registers the recognised text under the picture's hash before ingest, so the fake recognizer
    // has an answer when asked. It waits until the stored text has been read and returns the row
    // as it stands after that.
    Clip ingestPicture(const char *seed, const QString &recognised)
    {
        const QByteArray png = pictureBytes(seed);
        recognizer->texts.insert(ContentHash::ofData(png), recognised);
        m().ingest(imageCopy(png));
        // The text read is written behind the copies, off this thread.
        EXPECT_TRUE(eventually([&] {
            const std::optional<Clip> clip = stored(ContentHash::ofData(png));
            return clip && ImageText::hasBeenRead(clip->text);
        }));
        return stored(ContentHash::ofData(png)).value_or(Clip{});
    }

    bool listShows(const QString &text)
    {
        return std::any_of(m().clips().begin(), m().clips().end(),
                           [&](const Clip &clip) { return clip.text == text; });
    }
};

// Both copies must reach clips() and recent() through the observation, not at ingest, hence the
// wait. Newest first puts the second note at the head, and the _all count covers both rows.
TEST_F(LibraryModelTest, CopyEventsBecomeObservedRowsWithCountsAndRecent)
{
    ingestText(u"first note"_s);
    ingestText(u"second note"_s);
    ASSERT_TRUE(eventually([&] { return m().clips().size() == 2 && m().recent().size() == 2; }));
    EXPECT_EQ(m().clips().first().text, u"second note"_s);
    EXPECT_EQ(m().counts().value(u"_all"_s), 2);
    EXPECT_TRUE(m().today());
}

TEST_F(LibraryModelTest, EmptyCopyChangesNothing)
{
    // Whitespace-only text yields no row at all. This is checked on the store with a timeline
    // scope rather than on the model's lists, which would only update later.
    m().ingest(textCopy(u"  \n\t "_s));
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->fetch(LibraryFilter{.scope = LibraryFilter::Scope::timeline()}).isEmpty());
}

TEST_F(LibraryModelTest, RecentShowsEightNewestWithPinnedFirstWhateverTheFilter)
{
    QList<Clip> clips;
    // Each copy is one second after the one before, so clip 9 is newest and clip 0 oldest.
    for (int index = 0; index < 10; ++index) {
        clock->setNow(clock->now().addSecs(1));
        CopyEvent event = textCopy(u"clip %1"_s.arg(index));
        event.at = clock->now();
        m().ingest(event);
        clips.append(*stored(ContentHash::ofText(event.text)));
    }
    // Pins the oldest clip and switches to the pinned scope. recent() ignores the filter: pinned
    // clip 0 first, then the seven newest, clip 9 down to clip 3, for eight in all.
    m().togglePin(clips.first());
    m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::pinned()});
    ASSERT_TRUE(eventually(
        [&] { return m().recent().size() == 8 && m().recent().first().id == clips.first().id; }));
    EXPECT_EQ(m().recent().at(1).text, u"clip 9"_s);
    EXPECT_EQ(m().recent().last().text, u"clip 3"_s);
}

TEST_F(LibraryModelTest, RichTextIsStoredOnlyForTextThatIsNotSecret)
{
    // The same rich payload goes with both copies. Only the plain copy keeps it, and the copy
    // detected as sensitive stores none.
    const std::optional<RichText> rich = RichText::make(std::nullopt, "<b>bold</b>");
    CopyEvent plain = textCopy(u"bold words"_s);
    plain.rich = rich;
    CopyEvent secret = textCopy(apiKeyText);
    secret.rich = rich;
    m().ingest(plain);
    m().ingest(secret);
    EXPECT_EQ(store->rich(stored(ContentHash::ofText(plain.text))->id), rich);
    const Clip secretClip = *stored(ContentHash::ofText(secret.text));
    EXPECT_TRUE(secretClip.sensitive);
    EXPECT_EQ(store->rich(secretClip.id), std::nullopt);
}

TEST_F(LibraryModelTest, ImagesAreStoredOnceUnderTheirContentHash)
{
    const QByteArray png = pictureBytes("same");
    m().ingest(imageCopy(png));
    m().ingest(imageCopy(png));
    // The file is named by the content hash plus .png, so both copies land on one file and the
    // folder holds only that name.
    const QString file = QDir(imagesFolder()).filePath(ContentHash::ofData(png) + u".png"_s);
    EXPECT_EQ(QDir(imagesFolder()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    const Clip clip = *stored(ContentHash::ofData(png));
    EXPECT_EQ(clip.imageURL, QUrl::fromLocalFile(file).toString());
    // The repeat copy raises copyCount on the existing row instead of adding a second row.
    EXPECT_EQ(clip.copyCount, 2);
    // The second copy's recognition finds the text already read.
    EXPECT_EQ(recognizer->calls, 1);
}

// One picture case. The name seeds the picture bytes and names the test instance, and recognised
// is what the fake recognizer returns.
struct RecognisedCase
{
    const char *name;
    QString recognised;
    std::optional<AIState> expectedState; // nothing: the state intake gave the picture
};

class RecognisedText : public LibraryModelTest, public testing::WithParamInterface<RecognisedCase>
{};

TEST_P(RecognisedText, FollowsTheMarkerAndFilesOnlyLongText)
{
    const Clip before = ingestPicture(GetParam().name, GetParam().recognised);
    const Clip clip = *store->clip(before.id);
    // Stored text is the picture's first line, then the marker, then exactly the recognised text.
    // Taking the part before the marker keeps the check independent of that first line.
    const QString firstLine = clip.text.section(ImageText::marker, 0, 0);
    EXPECT_EQ(clip.text, firstLine + ImageText::marker + GetParam().recognised);
    // The baseline is the state Intake alone gives a fresh picture. Cases with no expected state
    // require that reading the text leaves it unchanged.
    const AIState fromIntake = Intake::clip(imageCopy(pictureBytes("any")))->aiState;
    EXPECT_EQ(clip.aiState, GetParam().expectedState.value_or(fromIntake));
    EXPECT_EQ(clip.sensitive, std::nullopt);
}

// The cases bracket the length at which recognised text is filed as Pending. Eleven reader-counted
// characters keep the intake state whatever their code-point count, while twelve skin-toned emoji
// (24 code points) turn Pending, and an empty read also keeps it.
INSTANTIATE_TEST_SUITE_P(
    Pictures, RecognisedText,
    testing::Values(
        RecognisedCase{"english", u"Quarterly report\nRevenue grew 12%"_s, AIState::Pending},
        RecognisedCase{"chinese", u"今天下午三点开会\n请准时参加会议讨论预算"_s, AIState::Pending},
        RecognisedCase{"eleven", u"hello world"_s, std::nullopt},
        // Eleven characters as a reader counts them, in 22 code points.
        RecognisedCase{"elevenAccented", u"e\u0301"_s.repeated(11), std::nullopt},
        RecognisedCase{"elevenEmoji", u"👍🏽"_s.repeated(11), std::nullopt},
        RecognisedCase{"twelveEmoji", u"👍🏽"_s.repeated(12), AIState::Pending},
        RecognisedCase{"nothing", QString(), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LibraryModelTest, RecognisedTextIsCutToFourThousandCharactersAsAReaderCountsThem)
{
    const struct
    {
        const char *name;
        QString character;
    } cases[] = {
        {"han", u"字"_s},
        {"letterWithAccent", u"e\u0301"_s},
        {"emojiWithSkinTone", u"👍🏽"_s},
    };
    // Each case repeats one reader-counted character 4001 times, taking 1, 2 and 4 UTF-16 units
    // per character. The kept part must be exactly 4000 of them, so the cut never splits an accent
    // from its letter or a skin tone from its emoji.
    for (const auto &test : cases) {
        const Clip clip = ingestPicture(test.name, test.character.repeated(4001));
        const QString text = store->clip(clip.id)->text;
        EXPECT_EQ(text.section(ImageText::marker, 1), test.character.repeated(4000)) << test.name;
    }
}

TEST_F(LibraryModelTest, SecretDrawnInAPictureMakesTheClipSecretUntilThePurgeRemovesItsFile)
{
    const Clip before = ingestPicture("secret", apiKeyText);
    const Clip clip = *store->clip(before.id);
    // The recognised text alone makes the picture sensitive and moves its AI state to LocalOnly.
    EXPECT_EQ(clip.sensitive, SensitiveReason::ApiKey);
    EXPECT_EQ(clip.aiState, AIState::LocalOnly);
    const QString file = QUrl(*clip.imageURL).toLocalFile();
    ASSERT_TRUE(QFile::exists(file));

    // Purging at 30 minutes after creation removes nothing, and at 3601 seconds it removes the
    // row. The expiry therefore lies after half an hour and no later than an hour and a second.
    const LibraryStore::PurgeResult early =
        store->purgeExpiredSensitive(clip.createdAt.addSecs(30 * 60));
    EXPECT_EQ(early.removed, 0);
    const LibraryStore::PurgeResult purged =
        store->purgeExpiredSensitive(clip.createdAt.addSecs(3601));
    EXPECT_EQ(purged.removed, 1);
    // With no row left of its hash, the purge's caller removes the picture file.
    EXPECT_EQ(purged.contentHashes, QStringList{clip.contentHash});
    EXPECT_FALSE(store->anyClipHasContentHash(clip.contentHash));
    EXPECT_EQ(store->clip(clip.id), std::nullopt);
}

TEST_F(LibraryModelTest, PicturesOnlyOnTheServerWaitForTheirDownload)
{
    // Two image addresses that are not local files: a media: reference and a web address.
    for (const QString &address : {u"media:abc"_s, u"https://example.org/a.png"_s}) {
        // Written straight into the store, bypassing intake, so the content hash here is just a
        // hash of the address.
        const Clip clip = store->ingest(Clip{.id = SecureRandom::uuid(),
                                             .createdAt = clock->now(),
                                             .kind = ClipKind::Image,
                                             .text = u"Image"_s,
                                             .contentHash = ContentHash::ofText(address),
                                             .imageURL = address});
        m().readImageText(clip);
        EXPECT_FALSE(ImageText::hasBeenRead(store->clip(clip.id)->text));
    }
    // Neither address was ever passed to the recognizer.
    EXPECT_EQ(recognizer->calls, 0);
}

TEST_F(LibraryModelTest, PendingPicturesAreReadAtStart)
{
    const QByteArray png = pictureBytes("waiting");
    const QString hash = ContentHash::ofData(png);
    // A picture row written directly, with its file stored under its hash and its text not yet
    // read. Nothing calls readImageText, so only startSync's pass over pending pictures can read
    // it.
    const Clip clip = store->ingest(Clip{.id = SecureRandom::uuid(),
                                         .createdAt = clock->now(),
                                         .kind = ClipKind::Image,
                                         .text = u"Image"_s,
                                         .contentHash = hash,
                                         .imageURL = m().images().store(hash, png)});
    recognizer->texts.insert(hash, u"Boarding pass gate 12"_s);
    m().startSync();
    ASSERT_TRUE(eventually([&] { return ImageText::hasBeenRead(store->clip(clip.id)->text); }));
    EXPECT_TRUE(store->clip(clip.id)->text.endsWith(u"Boarding pass gate 12"_s));
}

TEST_F(LibraryModelTest, PicturesStillBeingReadWhenTheModelGoesGetNoText)
{
    // The held recognizer is installed first, so the model rebuilt by makeModel uses it, and the
    // test calls release only after the model is gone.
    const auto held = std::make_shared<HeldRecognizer>();
    recognizer = held;
    makeModel(std::nullopt);
    QList<QUuid> waiting;
    for (const char *seed : {"first", "second"}) {
        const QByteArray png = pictureBytes(seed);
        const QString hash = ContentHash::ofData(png);
        held->texts.insert(hash, u"Boarding pass gate 12"_s);
        waiting.append(store
                           ->ingest(Clip{.id = SecureRandom::uuid(),
                                         .createdAt = clock->now(),
                                         .kind = ClipKind::Image,
                                         .text = u"Image"_s,
                                         .contentHash = hash,
                                         .imageURL = m().images().store(hash, png)})
                           .id);
    }
    // The pending pictures are read one after another: the first is with the recognizer.
    m().startSync();
    ASSERT_EQ(held->calls, 1);
    // Destroys the model while the first read is still held. sendPostedEvents then delivers
    // whatever the release queued, and neither picture may get text, nor may the second be sent
    // for reading.
    model.reset();
    held->release();
    QCoreApplication::sendPostedEvents();
    for (const QUuid &id : waiting)
        EXPECT_FALSE(ImageText::hasBeenRead(store->clip(id)->text));
    EXPECT_EQ(held->calls, 1);
}

TEST_F(LibraryModelTest, EditsChangeTheStoredClip)
{
    Clip clip = ingestText(u"https://example.org/article"_s);
    // Sets the automatic shelf, tags and expiry on the row directly, so the user edits below can
    // be compared with them.
    store->update(clip.id, [](Clip &c) {
        c.collection = Collection::Read;
        c.tags = {u"x"_s, u"y"_s};
        c.expiresAt = QDateTime::currentDateTimeUtc().addDays(1);
    });
    const auto current = [&] { return *store->clip(clip.id); };

    // keep also clears the expiry.
    m().keep(clip);
    EXPECT_TRUE(current().kept);
    EXPECT_EQ(current().expiresAt, std::nullopt);

    m().togglePin(clip);
    EXPECT_TRUE(current().pinned);
    m().togglePin(clip);
    EXPECT_FALSE(current().pinned);

    // setRead keeps the first read time: a second call a minute later leaves readAt unchanged, and
    // false clears it.
    const QDateTime firstRead = clock->now();
    m().setRead(clip, true);
    clock->setNow(clock->now().addSecs(60));
    m().setRead(clip, true);
    EXPECT_EQ(current().readAt, firstRead);
    m().setRead(clip, false);
    EXPECT_EQ(current().readAt, std::nullopt);

    // Choosing Read, the shelf the row already has automatically, stores no user shelf.
    // std::nullopt clears a user shelf that was set.
    m().setShelf(clip, Collection::Ideas);
    EXPECT_EQ(current().userCollection, Collection::Ideas);
    m().setShelf(clip, Collection::Read);
    EXPECT_EQ(current().userCollection, std::nullopt);
    m().setShelf(clip, Collection::Code);
    m().setShelf(clip, std::nullopt);
    EXPECT_EQ(current().userCollection, std::nullopt);

    // Tags are trimmed, blanks dropped and duplicates removed in first-seen order. A list equal to
    // the automatic tags in the same order stores nothing, while the same tags reordered are kept
    // as a user choice.
    m().setTags(clip, QStringList{u" a"_s, u"a"_s, u""_s, u"b "_s});
    EXPECT_EQ(current().userTags, (QStringList{u"a"_s, u"b"_s}));
    m().setTags(clip, QStringList{u"x"_s, u"y"_s});
    EXPECT_EQ(current().userTags, std::nullopt);
    m().setTags(clip, QStringList{u"y"_s, u"x"_s});
    EXPECT_EQ(current().userTags, (QStringList{u"y"_s, u"x"_s}));
    m().setTags(clip, std::nullopt);
    EXPECT_EQ(current().userTags, std::nullopt);

    // Notes are trimmed, and a whitespace-only note clears the note.
    m().setNote(clip, u"  remember this \n"_s);
    EXPECT_EQ(current().note, u"remember this"_s);
    m().setNote(clip, u" \n "_s);
    EXPECT_EQ(current().note, std::nullopt);

    // Deletion only marks the row with deletedAt, since clip() still finds it.
    m().deleteClip(clip);
    EXPECT_TRUE(current().deletedAt);
}

TEST_F(LibraryModelTest, EditOfAClipNoLongerStoredChangesNothing)
{
    // A clip that was never stored. Edits to it must not create a row.
    Clip ghost{.id = SecureRandom::uuid(), .createdAt = clock->now(), .text = u"ghost"_s};
    m().keep(ghost);
    m().togglePin(ghost);
    EXPECT_EQ(store->clip(ghost.id), std::nullopt);
}

TEST_F(LibraryModelTest, LateResultOfAReplacedObservationNeverReachesTheList)
{
    // Waits for the first timeline observation to deliver counts, so later list changes come only
    // from the steps below.
    ASSERT_TRUE(eventually([&] { return m().counts().contains(u"_all"_s); }));
    QList<QList<Clip>> assigned;
    // Records every list assigned to clips(), so a stale timeline result would be caught even if a
    // later assignment replaced it.
    QObject::connect(&m().lists(), &LibraryLists::clipsChanged, model.get(),
                     [&] { assigned.append(m().clips()); });
    // The copy's result is queued for the timeline observation, which the new filter
    // replaces before the event loop runs.
    m().ingest(textCopy(u"only on the timeline"_s));
    m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::pinned()});
    ingestText(u"a pinned one"_s);
    m().togglePin(*stored(ContentHash::ofText(u"a pinned one"_s)));
    ASSERT_TRUE(eventually([&] { return m().clips().size() == 1; }));
    // Extra event-loop rounds give any late queued result time to arrive before the check.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
    for (const QList<Clip> &list : assigned)
        for (const Clip &clip : list)
            EXPECT_NE(clip.text, u"only on the timeline"_s);
    EXPECT_EQ(m().clips().first().text, u"a pinned one"_s);
}

TEST_F(LibraryModelTest, FilterTakesTheReadingSortOnlyOnTheReadingShelf)
{
    EXPECT_EQ(m().readSort(), LibraryFilter::Sort::Value);
    // On the Read shelf the filter takes the stored reading sort, whatever sort it was given. On
    // the pinned scope, a Value sort comes back as Newest.
    m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::collection(Collection::Read),
                                .sort = LibraryFilter::Sort::Newest});
    EXPECT_EQ(m().filter().sort, LibraryFilter::Sort::Value);
    m().setFilter(
        LibraryFilter{.scope = LibraryFilter::Scope::pinned(), .sort = LibraryFilter::Sort::Value});
    EXPECT_EQ(m().filter().sort, LibraryFilter::Sort::Newest);

    m().setFilter(LibraryFilter{.scope = LibraryFilter::Scope::collection(Collection::Read)});
    QSignalSpy sortChanged(&m().lists(), &LibraryLists::readSortChanged);
    // Setting the same sort twice signals only once. The sort updates the Read-shelf filter and is
    // written to settings under readSortKey as a lowercase name.
    m().setReadSort(LibraryFilter::Sort::Newest);
    m().setReadSort(LibraryFilter::Sort::Newest);
    EXPECT_EQ(sortChanged.count(), 1);
    EXPECT_EQ(m().filter().sort, LibraryFilter::Sort::Newest);
    EXPECT_EQ(settings.value(LibraryLists::readSortKey), u"newest"_s);
}

TEST_F(LibraryModelTest, ReadingSortComesFromSettings)
{
    const QList<std::pair<QVariant, LibraryFilter::Sort>> cases = {
        {QVariant(), LibraryFilter::Sort::Value},
        {u"newest"_s, LibraryFilter::Sort::Newest},
        {u"value"_s, LibraryFilter::Sort::Value},
        {u"oldest"_s, LibraryFilter::Sort::Value},
    };
    // Each case rebuilds the model so it reads settings afresh, and settings persist across cases.
    // The case with no value must therefore come first, and an unrecognised name falls back to
    // Value.
    for (const auto &[stored, expected] : cases) {
        if (stored.isValid())
            settings.setValue(LibraryLists::readSortKey, stored);
        makeModel(std::nullopt);
        EXPECT_EQ(m().readSort(), expected) << stored.toString().toStdString();
    }
}

TEST_F(LibraryModelTest, FilterNotifiesOnlyWhenItChanges)
{
    QSignalSpy changed(&m().lists(), &LibraryLists::filterChanged);
    // Setting an equal filter emits nothing, and changing only the query emits once.
    m().setFilter(m().filter());
    EXPECT_EQ(changed.count(), 0);
    LibraryFilter other = m().filter();
    other.query = u"notes"_s;
    m().setFilter(other);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LibraryModelTest, WithoutAServerNothingIsSearchedAndAccountCallsDoNothing)
{
    EXPECT_EQ(m().sync(), nullptr);
    // A query with no server schedules no wait on the test clock, so no search starts and
    // related() stays empty.
    const int waits = clock->pendingWaits();
    m().setFilter(
        LibraryFilter{.scope = LibraryFilter::Scope::timeline(), .query = u"meeting notes"_s});
    EXPECT_EQ(clock->pendingWaits(), waits);
    EXPECT_TRUE(m().related().isEmpty());
    // signOut and sendCode settle without error, while deleteAccount fails with SyncError.
    settled(m().signOut().future());
    EXPECT_THROW(settled(m().deleteAccount().future()), SyncError);
    settled(m().sendCode(u"ann@example.com"_s).future());

    bool closed = false;
    m().onInstallSheetClosed = [&] { closed = true; };
    // Install requests are handled locally. Resolving with true removes the request and sets the
    // target from its owner and repo, and closing the sheet clears the target request and runs
    // onInstallSheetClosed.
    const InstallRequest request{.id = u"r1"_s, .owner = u"ann"_s, .repo = u"skills"_s};
    m().setInstallRequests({request});
    m().resolve(request, true);
    EXPECT_TRUE(m().installRequests().isEmpty());
    EXPECT_EQ(m().installTarget(), (SkillRepoRef{u"ann"_s, u"skills"_s}));
    EXPECT_EQ(m().installTargetRequest(), u"r1"_s);
    m().installSheetClosed(false);
    EXPECT_EQ(m().installTargetRequest(), std::nullopt);
    EXPECT_TRUE(closed);
}

TEST_F(LibraryModelTest, ErasingRemovesEveryClipAndPicture)
{
    ingestText(u"a text"_s);
    ingestPicture("erased", u"words"_s);
    ASSERT_TRUE(eventually([&] { return m().clips().size() == 2; }));
    // Erasing emits picturesErased once and removes the images folder itself, while the lists
    // empty later through the observation. A picture ingested afterwards creates the folder again.
    QSignalSpy picturesErased(&m(), &LibraryModel::picturesErased);
    m().eraseHistory();
    EXPECT_EQ(picturesErased.count(), 1);
    EXPECT_FALSE(QDir(imagesFolder()).exists());
    ASSERT_TRUE(eventually([&] { return m().clips().isEmpty() && m().recent().isEmpty(); }))
        << m().clips().size() << " " << m().recent().size();
    ingestPicture("after", u"words"_s);
    EXPECT_TRUE(QDir(imagesFolder()).exists());
}

TEST_F(LibraryModelTest, AnEraseTheStoreRefusesKeepsEveryPicture)
{
    ingestPicture("kept", u"words"_s);
    ASSERT_TRUE(eventually([&] { return m().clips().size() == 1; }));
    // With deletes refused by the store, the erase emits no picturesErased and leaves the folder,
    // its picture and the exportable row in place.
    forbidDeletes();
    QSignalSpy picturesErased(&m(), &LibraryModel::picturesErased);
    m().eraseHistory();
    EXPECT_EQ(picturesErased.count(), 0);
    EXPECT_TRUE(QDir(imagesFolder()).exists());
    EXPECT_FALSE(QDir(imagesFolder()).isEmpty());
    EXPECT_EQ(store->exportable().size(), 1);
}

TEST(LibraryScopeTest, EqualityHashingAndTitles)
{
    // Scopes compare and hash by kind and shelf, and each has a fixed user-facing title.
    EXPECT_NE(LibraryScope::shelf(Collection::Read), LibraryScope::all());
    EXPECT_EQ(LibraryScope::shelf(Collection::Read), LibraryScope::shelf(Collection::Read));
    EXPECT_NE(LibraryScope::shelf(Collection::Read), LibraryScope::shelf(Collection::Code));
    EXPECT_EQ(qHash(LibraryScope::shelf(Collection::Code)),
              qHash(LibraryScope::shelf(Collection::Code)));
    EXPECT_NE(qHash(LibraryScope::pinned()), qHash(LibraryScope::agents()));
    EXPECT_EQ(LibraryScope::all().title(), u"All clips"_s);
    EXPECT_EQ(LibraryScope::unsorted().title(), u"No shelf"_s);
    EXPECT_EQ(LibraryScope::shelf(Collection::Shop).title(), u"Shopping"_s);
}

} // namespace
