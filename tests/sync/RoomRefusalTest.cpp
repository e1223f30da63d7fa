#include "SyncTestSupport.h"
#include "sync/SyncWorker.h"

#include <QMutex>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString roomAccount = u"ann@example.com"_s;

// About 500 KB of the account's MiB: the server counts a clip's text twice.
const QString fillerText = QString(250'000, u'f');
// About 600 KB more, as a new clip's text or as a filed clip's note (counted once): with the
// filler more than the MiB, without it far less.
const QString grownText = QString(300'000, u'n');
const QString grownNote = QString(600'000, u'n');
// More than a pull page may carry: refused for good, whatever the room.
const QString tooLargeText = QString(8 * 1024 * 1024, u't');

enum class Refused { NewClip, EditedFiledClip, TooLargeClip };
enum class Room { DeletedHere, DeletedElsewhere, RaisedBound, None };

struct RoomCase
{
    Refused change;
    Room room;
};

std::string roomCaseName(const testing::TestParamInfo<RoomCase> &info)
{
    static const char *const changes[] = {"NewClip", "EditedFiledClip", "TooLargeClip"};
    static const char *const rooms[] = {"DeletedHere", "DeletedElsewhere", "RaisedBound", "NoRoom"};
    return std::string(changes[int(info.param.change)]) + "_" + rooms[int(info.param.room)];
}

// When each push that carried the clip went out, by the engine's clock.
class RoomSends
{
public:
    void add(const QDateTime &at)
    {
        QMutexLocker locker(&m_mutex);
        m_times.append(at);
    }

    QList<QDateTime> times() const
    {
        QMutexLocker locker(&m_mutex);
        return m_times;
    }

private:
    mutable QMutex m_mutex;
    QList<QDateTime> m_times;
};

// One account, bounded at one MiB, on two devices, A and B. A holds a filler clip the server
// keeps, then a change the server has no room for: a new clip or a filed clip's note grown past
// the bound (or a clip too large for any room). Room is then made, or not, and A syncs.
class RoomRefusal : public testing::TestWithParam<RoomCase>
{
protected:
    void SetUp() override
    {
        server = std::make_unique<ServerProcess>(bound(1));
        ASSERT_TRUE(server->isRunning()) << server->errors().toStdString();
        a = std::make_unique<Device>(server->baseUrl());
        b = std::make_unique<Device>(server->baseUrl());
        signInByEmail(*a, *server, roomAccount);
        signInByEmail(*b, *server, roomAccount);
        a->start();
        b->start();
    }

    static QStringList bound(int mebibytes)
    {
        return {u"--account-storage-mb"_s, QString::number(mebibytes), u"--first-day-storage-mb"_s,
                u"100"_s};
    }

    // The change the server is to have no room for, made on A.
    Clip makeChange(Refused change)
    {
        switch (change) {
        case Refused::NewClip:
            return a->addText(grownText);
        case Refused::TooLargeClip:
            return a->addText(tooLargeText);
        case Refused::EditedFiledClip:
            break;
        }
        const Clip filed = a->addText(u"a note to grow"_s);
        EXPECT_TRUE(eventually([&] {
            a->syncNow();
            return a->store->clip(filed.id)->aiState == AIState::Done;
        })) << "filed by the server";
        a->store->update(filed.id, [](Clip &clip) { clip.note = grownNote; });
        return *a->store->clip(filed.id);
    }

    // The length of the clip's note the server holds, or of its text when it has no note;
    // nothing when it holds no such clip.
    std::optional<qint64> serverLength(const QUuid &id) const
    {
        // A server started again keeps the first one's data folder.
        const QString folder = (stopped.empty() ? server : stopped.front())->dataFolder();
        const auto database = Database::openFile(QDir(folder).filePath(u"server.sqlite"_s));
        return database->read([&id](Connection &db) {
            return db.firstRow(u"SELECT length(COALESCE(note, text)) AS n FROM clip WHERE id = ?"_s,
                               {id.toString(QUuid::WithoutBraces)},
                               [](const Row &row) { return row.integer(u"n"_s); });
        });
    }

    bool waits(const QUuid &id) const
    {
        const QList<Clip> waiting = a->store->waitingForRoom(1000, true, std::nullopt);
        return std::any_of(waiting.begin(), waiting.end(),
                           [&id](const Clip &clip) { return clip.id == id; });
    }

    void recordSends(const QUuid &id)
    {
        QObject::connect(
            a->engine.get(), &SyncEngine::pushSent, a->engine.get(),
            [this, id](const QList<QUuid> &ids) {
                if (ids.contains(id))
                    sends.add(a->clock->now());
            },
            Qt::DirectConnection);
    }

    std::vector<std::unique_ptr<ServerProcess>> stopped;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
    RoomSends sends;
};

// Offered again at most once an hour while nothing makes room, as soon as a deletion may have,
// and kept over the server's older copy meanwhile; a clip too large is never offered again.
TEST_P(RoomRefusal, AChangeRefusedForRoomWaitsAndGoesOnceThereIsRoom)
{
    const RoomCase test = GetParam();
    const bool waitsForRoom = test.change != Refused::TooLargeClip;
    const Clip filler = a->addText(fillerText);
    a->syncNow();
    ASSERT_EQ(serverLength(filler.id), fillerText.size());
    const Clip change = makeChange(test.change);
    const std::optional<qint64> before = serverLength(change.id);
    const qint64 length = change.note ? change.note->size() : change.text.size();
    recordSends(change.id);

    a->syncNow();
    ASSERT_EQ(sends.times().size(), 1);
    EXPECT_EQ(serverLength(change.id), before) << "refused";
    const Clip refused = *a->store->clip(change.id);
    EXPECT_EQ(refused.roomRefusedAt.has_value(), waitsForRoom);
    EXPECT_EQ(waits(change.id), waitsForRoom);
    EXPECT_NE(refused.aiState, AIState::Pending) << "not counted as sorting";

    // A pull bringing the server's older copy leaves the change as it is.
    a->store->setMeta(u"sync.cursor"_s, u"0"_s);
    a->syncNow();
    const Clip pulled = *a->store->clip(change.id);
    EXPECT_EQ(pulled.note, change.note);
    EXPECT_EQ(pulled.text.size(), change.text.size());
    EXPECT_EQ(waits(change.id), waitsForRoom);

    const qsizetype sentBefore = sends.times().size();
    switch (test.room) {
    case Room::DeletedHere:
        a->store->deleteClip(filler.id);
        break;
    case Room::DeletedElsewhere:
        b->syncNow();
        ASSERT_TRUE(b->store->clip(filler.id));
        b->store->deleteClip(filler.id);
        b->syncNow();
        break;
    case Room::RaisedBound:
        restartServer(server, stopped, bound(100));
        a->clock->advance(SyncWorker::roomRetry);
        break;
    case Room::None:
        a->clock->advance(SyncWorker::roomRetry);
        break;
    }
    a->syncNow();
    const bool roomMade = test.room != Room::None;
    EXPECT_EQ(sends.times().size(), sentBefore + (waitsForRoom ? 1 : 0))
        << "offered on the first pass that may find room";
    EXPECT_EQ(serverLength(change.id), roomMade && waitsForRoom ? std::optional(length) : before);
    EXPECT_EQ(waits(change.id), waitsForRoom && !roomMade);
    EXPECT_EQ(a->store->clip(change.id)->roomRefusedAt.has_value(), waitsForRoom && !roomMade);
    if (roomMade && waitsForRoom)
        EXPECT_TRUE(a->store->outbox(1000, true).isEmpty()) << "taken, nothing left to send";

    a->syncNow();
    a->syncNow();
    const QList<QDateTime> times = sends.times();
    // The offer that followed a deletion may come sooner; every other is an hour apart.
    const qsizetype spaced = test.room == Room::DeletedHere || test.room == Room::DeletedElsewhere
                                 ? sentBefore
                                 : times.size();
    for (qsizetype index = 1; index < spaced; ++index)
        EXPECT_GE(times[index - 1].secsTo(times[index]), 3600) << "offer " << index;
    if (roomMade || !waitsForRoom)
        EXPECT_EQ(times.size(), sentBefore + (waitsForRoom ? 1 : 0)) << "never offered again";
}

INSTANTIATE_TEST_SUITE_P(Changes, RoomRefusal,
                         testing::Values(RoomCase{Refused::NewClip, Room::DeletedHere},
                                         RoomCase{Refused::NewClip, Room::DeletedElsewhere},
                                         RoomCase{Refused::NewClip, Room::RaisedBound},
                                         RoomCase{Refused::NewClip, Room::None},
                                         RoomCase{Refused::EditedFiledClip, Room::DeletedHere},
                                         RoomCase{Refused::EditedFiledClip, Room::DeletedElsewhere},
                                         RoomCase{Refused::EditedFiledClip, Room::RaisedBound},
                                         RoomCase{Refused::EditedFiledClip, Room::None},
                                         RoomCase{Refused::TooLargeClip, Room::DeletedHere},
                                         RoomCase{Refused::TooLargeClip, Room::None}),
                         roomCaseName);

} // namespace
