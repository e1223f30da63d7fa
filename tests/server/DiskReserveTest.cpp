#include "common/QtPrinters.h"
#include "server/accounts/AccountStore.h"
#include "server/core/ServerSchema.h"
#include "server/net/SpoolFile.h"
#include "server/sync/StoredSize.h"
#include "server/sync/SyncStore.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

constexpr qint64 mib = 1024 * 1024;
constexpr qint64 keptBytes = 64 * mib;
constexpr qint64 logBytes = 20 * mib;
constexpr qint64 reserve = logBytes + keptBytes;
constexpr qint64 spoolChunk = 64 * 1024;
const QString neighbourhood = QStringLiteral("192.0.2.9");

// A disk whose free space the test sets, reading by reading: each read takes the next of
// the readings shown and the last one stays.
struct FakeDisk
{
    qint64 sizeBytes = 1024 * mib;
    QList<qint64> readings{512 * mib};
    int reads = 0;

    void show(QList<qint64> freeBytes)
    {
        readings = std::move(freeBytes);
        reads = 0;
    }

    std::optional<StorageGuard::DiskReading> read()
    {
        const qint64 free = readings[std::min<qsizetype>(reads++, readings.size() - 1)];
        return StorageGuard::DiskReading{free, sizeBytes, logBytes};
    }
};

// A store on a database in memory whose reserve is judged against a fake disk: 20 MiB the
// log may still take and 64 MiB kept beyond it.
class DiskReserveTest : public testing::Test
{
protected:
    static PushedClip clip(const QString &text, qint64 updatedAt)
    {
        PushedClip clip;
        clip.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        clip.createdAt = 1;
        clip.updatedAt = updatedAt;
        clip.kind = QStringLiteral("text");
        clip.text = text;
        clip.contentHash = text.left(8);
        clip.copyCount = 1;
        return clip;
    }

    SyncStore::PushOutcome push(const QList<PushedClip> &clips)
    {
        QList<ClipJson::Received> received;
        for (const PushedClip &pushed : clips)
            received.append({pushed.id, pushed, {}});
        return store.push(account, received);
    }

    static std::shared_ptr<Database> migrated()
    {
        std::shared_ptr<Database> database = ServerSchema::openInMemory();
        database->migrate(ServerSchema::migrations());
        return database;
    }

    std::shared_ptr<Database> database = migrated();
    ServerClock clock = [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC); };
    FakeDisk disk;
    StorageGuard storage{{.diskReserveBytes = keptBytes}, [this] { return disk.read(); }, clock};
    SyncStore store{database, clock, storage};
    AccountStore accounts{database, clock};
    const QString account = accounts.signInAnonymously(neighbourhood).account.id;
};

QStringList idsOf(const QList<SyncStore::Ack> &acks)
{
    QStringList ids;
    for (const SyncStore::Ack &ack : acks)
        ids.append(ack.id);
    return ids;
}

struct PushCase
{
    const char *name;
    // The free space above the reserve at each reading, in new clips' worth of disk; the
    // last reading stays.
    QList<double> roomInNewClips;
    int newClipsTaken;
};

void PrintTo(const PushCase &test, std::ostream *out)
{
    *out << test.name;
}

class DiskReservePushTest : public DiskReserveTest, public testing::WithParamInterface<PushCase>
{};

// A push holding a deletion, a pin and four new clips, one slice each: whatever the disk's
// room, the deletion and the pin go and nothing is refused; a new clip the disk has no room
// for is named in neither list, and nothing of it is stored.
TEST_P(DiskReservePushTest, TakesWhatDoesNotGrowAndLeavesTheGrowthThatFindsNoRoomWaiting)
{
    const PushedClip deleted = clip(QStringLiteral("to be deleted"), 1);
    const PushedClip pinned = clip(QStringLiteral("to be pinned"), 1);
    ASSERT_EQ(push({deleted, pinned}).accepted.size(), 2);
    PushedClip deletion = deleted;
    deletion.updatedAt = 2;
    deletion.deletedAt = 2;
    PushedClip pin = pinned;
    pin.updatedAt = 2;
    pin.pinned = true;
    QList<PushedClip> fresh;
    for (char letter : {'a', 'b', 'c', 'd'})
        fresh.append(clip(QString(40 * 1024, QLatin1Char(letter)), 2));
    const qint64 perNewClip =
        StorageGuard::diskBytesFor(StoredSize::clipRowBytes + StoredSize::pushedBytes(fresh[0]));
    QList<qint64> readings;
    for (double room : GetParam().roomInNewClips)
        readings.append(reserve + qint64(room * double(perNewClip)));
    disk.show(readings);

    const SyncStore::PushOutcome outcome =
        push({deletion, pin, fresh[0], fresh[1], fresh[2], fresh[3]});

    QStringList taken{deletion.id, pin.id};
    for (int n = 0; n < GetParam().newClipsTaken; ++n)
        taken.append(fresh[n].id);
    EXPECT_EQ(idsOf(outcome.accepted), taken);
    EXPECT_TRUE(outcome.rejected.isEmpty());
    EXPECT_EQ(store.clip(account, deletion.id)->pushed.deletedAt, 2);
    EXPECT_TRUE(store.clip(account, pin.id)->pushed.pinned);
    for (int n = 0; n < fresh.size(); ++n)
        EXPECT_EQ(store.clip(account, fresh[n].id).has_value(), n < GetParam().newClipsTaken)
            << "new clip " << n;
}

INSTANTIATE_TEST_SUITE_P(Disks, DiskReservePushTest,
                         testing::Values(PushCase{"UnderTheReserve", {-0.5}, 0},
                                         // Read again for each slice, the disk still shows the room
                                         // it had: what the push wrote counts against it.
                                         PushCase{"GrowthCrossingTheReserve", {2.5}, 2},
                                         PushCase{"DiskFillingBesideThePush", {100, -0.5}, 1},
                                         PushCase{"RoomForAll", {100}, 4}),
                         [](const testing::TestParamInfo<PushCase> &info) {
                             return info.param.name;
                         });

// Under the reserve a new clip waits rather than being refused for its account's bound.
TEST_F(DiskReserveTest, AClipPastItsAccountsBoundWaitsWhileTheDiskHasNoRoom)
{
    const StorageGuard tight{
        {.accountBytes = 1, .diskReserveBytes = keptBytes}, [this] { return disk.read(); }, clock};
    SyncStore bounded{database, clock, tight};
    const PushedClip fresh = clip(QStringLiteral("a new clip"), 1);
    const QList<ClipJson::Received> received{{fresh.id, fresh, {}}};

    disk.show({reserve - 1});
    const SyncStore::PushOutcome waiting = bounded.push(account, received);
    disk.show({reserve + 100 * mib});
    const SyncStore::PushOutcome refused = bounded.push(account, received);

    EXPECT_TRUE(waiting.accepted.isEmpty() && waiting.rejected.isEmpty());
    ASSERT_EQ(refused.rejected.size(), 1);
    EXPECT_EQ(refused.rejected[0].reason, "over quota");
}

struct SpoolCase
{
    const char *name;
    StorageGuard::Spooled spooled;
    // What is kept beyond the log, and the free space when the bytes start arriving.
    qint64 keptBytes;
    qint64 freeBytes;
    // The free space they leave at the least.
    qint64 floorBytes;
};

void PrintTo(const SpoolCase &test, std::ostream *out)
{
    *out << test.name;
}

class DiskReserveSpoolTest : public DiskReserveTest, public testing::WithParamInterface<SpoolCase>
{};

// Eight bodies or answers are set aside side by side, each as its bytes come, on a disk whose
// free space goes as they are written: they may take the reserve, under it too, but never
// its last part beyond the log's, of which answers may take half.
TEST_P(DiskReserveSpoolTest, TakesTheDiskDownToTheReservesLastPartAndNoFurther)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::unique_ptr<SpoolFile>> bodies;
    const auto spooled = [&bodies] {
        qint64 bytes = 0;
        for (const std::unique_ptr<SpoolFile> &body : bodies)
            bytes += body->size();
        return bytes;
    };
    const qint64 start = GetParam().freeBytes;
    const StorageGuard guard{
        {.diskReserveBytes = GetParam().keptBytes},
        [&]() -> std::optional<StorageGuard::DiskReading> {
            return StorageGuard::DiskReading{start - spooled(), disk.sizeBytes, logBytes};
        },
        clock};
    const SpoolFile::Folder spool{folder.path(), [&guard](qint64 bytes) {
                                      return guard.spoolHasRoomFor(GetParam().spooled, bytes);
                                  }};
    for (int n = 0; n < 8; ++n)
        bodies.push_back(SpoolFile::create(spool));
    const QByteArray chunk(spoolChunk, 'b');

    int refused = 0;
    for (int round = 0; refused < int(bodies.size()) && round < 512; ++round) {
        refused = 0;
        for (const std::unique_ptr<SpoolFile> &body : bodies)
            refused += body->append(chunk) ? 0 : 1;
    }

    EXPECT_EQ(refused, int(bodies.size()));
    EXPECT_GE(start - spooled(), GetParam().floorBytes);
    EXPECT_GT(spooled() + spoolChunk, std::max<qint64>(start - GetParam().floorBytes, 0));
}

constexpr StorageGuard::Spooled body = StorageGuard::Spooled::Body;
constexpr StorageGuard::Spooled answer = StorageGuard::Spooled::Answer;

INSTANTIATE_TEST_SUITE_P(
    Disks, DiskReserveSpoolTest,
    testing::Values(
        SpoolCase{"BodiesAboveTheReserve", body, keptBytes, reserve + 8 * mib, logBytes + 32 * mib},
        SpoolCase{"BodiesUnderTheReserve", body, keptBytes, reserve - 8 * mib, logBytes + 32 * mib},
        SpoolCase{"BodiesAtTheReservesLastPart", body, keptBytes, logBytes + 32 * mib,
                  logBytes + 32 * mib},
        SpoolCase{"BodiesFarUnderALargeReserve", body, 100 * 1024 * mib, logBytes + 40 * mib,
                  logBytes + 32 * mib},
        SpoolCase{"BodiesUnderASmallReserve", body, 16 * mib, logBytes + 12 * mib,
                  logBytes + 8 * mib},
        SpoolCase{"AnswersWhereBodiesStop", answer, keptBytes, logBytes + 32 * mib,
                  logBytes + 16 * mib}),
    [](const testing::TestParamInfo<SpoolCase> &info) { return info.param.name; });

struct DefaultCase
{
    const char *name;
    qint64 fileSystemBytes;
    // New data stops where this much stays free, beyond what the log may still take.
    qint64 keptBytes;
};

void PrintTo(const DefaultCase &test, std::ostream *out)
{
    *out << test.name;
}

class DefaultReserveTest : public DiskReserveTest, public testing::WithParamInterface<DefaultCase>
{};

// Without a reserve given, what is kept beyond the log follows the file system's size.
TEST_P(DefaultReserveTest, KeepsAShareOfTheFileSystemBeyondTheLog)
{
    const qint64 stop = logBytes + GetParam().keptBytes;
    const StorageGuard guard{{}, [&] { return disk.read(); }, clock};
    disk.sizeBytes = GetParam().fileSystemBytes;

    disk.show({stop});
    EXPECT_EQ(guard.diskRoom(), 0);
    disk.show({stop + StorageGuard::diskBytesFor(mib)});
    EXPECT_EQ(guard.diskRoom(), mib);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, DefaultReserveTest,
                         testing::Values(DefaultCase{"OneGiB", 1024 * mib, 64 * mib},
                                         DefaultCase{"TenGiB", 10 * 1024 * mib, 640 * mib},
                                         DefaultCase{"OneTiB", 1024 * 1024 * mib, 1024 * mib}),
                         [](const testing::TestParamInfo<DefaultCase> &info) {
                             return info.param.name;
                         });

} // namespace
