/*
 * Tests the local socket channel through which a later launch hands its arguments to the first
 * launch of the same library. claim decides the role: the first claimant listens on a socket under
 * the runtime folder, and later claimants get Other and send a message with handOver. The listener
 * emits received with the decoded argument list. Other tests check that the socket is closed to
 * other users, that a leftover file is replaced, and that a peer of another user is refused, using
 * forked children. Malformed or oversized messages must be logged as dropped and never delivered.
 */
#include "LogLines.h"
#include "common/Eventually.h"
#include "common/TestBuild.h"
#include "platform/LocalInstanceChannel.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class InstanceChannelTest : public testing::Test
{
protected:
    QTemporaryDir runtime;
    // Never created by these tests. It only decides which channel a launch joins.
    const QString library = QStringLiteral("/home/ada/.local/share/Clip");
};

TEST_F(InstanceChannelTest, ALaterLaunchHandsItsArgumentsToTheFirst)
{
    LocalInstanceChannel first(library, runtime.path());
    ASSERT_EQ(first.claim(), InstanceChannel::Role::First);
    QSignalSpy received(&first, &InstanceChannel::received);

    LocalInstanceChannel later(library, runtime.path());
    ASSERT_EQ(later.claim(), InstanceChannel::Role::Other);
    const QStringList urls{QStringLiteral("--library"), QStringLiteral("quillmoor://install?id=X")};
    ASSERT_TRUE(later.handOver(urls));
    // Delivery happens on the event loop, so the test polls for up to 2000 ms until the signal has
    // been seen.
    ASSERT_TRUE(eventually([&] { return received.size() == 1; }, 2000));
    EXPECT_EQ(received.first().first().toStringList(), urls);

    LocalInstanceChannel bare(library, runtime.path());
    ASSERT_EQ(bare.claim(), InstanceChannel::Role::Other);
    // An empty list is still a message: the first launch receives it as an empty list.
    ASSERT_TRUE(bare.handOver({}));
    ASSERT_TRUE(eventually([&] { return received.size() == 2; }, 2000));
    EXPECT_TRUE(received.last().first().toStringList().isEmpty());
}

TEST_F(InstanceChannelTest, EachLibraryHasAChannelOfItsOwn)
{
    LocalInstanceChannel first(library, runtime.path());
    LocalInstanceChannel other(QStringLiteral("/srv/other/Clip"), runtime.path());
    EXPECT_EQ(first.claim(), InstanceChannel::Role::First);
    EXPECT_EQ(other.claim(), InstanceChannel::Role::First);
    // Different library paths give different socket paths in the same runtime folder, so both
    // channels claim First.
    EXPECT_NE(first.socketPath(), other.socketPath());
}

TEST_F(InstanceChannelTest, TheSocketIsForItsUserAlone)
{
    LocalInstanceChannel first(library, runtime.path());
    ASSERT_EQ(first.claim(), InstanceChannel::Role::First);
    // No read or write bit for group or others may be set on the socket.
    EXPECT_EQ(QFile::permissions(first.socketPath()) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(InstanceChannelTest, ASocketLeftBehindIsReplaced)
{
    QString path;
    {
        // This channel never claims; it is used only to learn the socket path. A plain file is
        // then left at that path, as a crashed run would leave it.
        LocalInstanceChannel crashed(library, runtime.path());
        path = crashed.socketPath();
    }
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    LocalInstanceChannel first(library, runtime.path());
    // The leftover file does not block the claim: the new channel still becomes First.
    EXPECT_EQ(first.claim(), InstanceChannel::Role::First);
}

// Connects to the socket from a child process, as the user nobody when asked, and sends the
// message. Returns the child's status: 0 once all was sent, else the step that failed.
int sendFromChild(const QString &socketPath, const QByteArray &message, bool asNobody)
{
    constexpr uid_t nobody = 65534;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    // The address is zero-initialised, and sun_path must keep room for a terminating zero. A path
    // of its full size or more is therefore refused with -1 before forking.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const pid_t child = fork();
    // In the child, each exit code from 1 to 4 names the step that failed.
    if (child == 0) {
        // Only system calls from here: the parent has other threads.
        if (asNobody && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(1);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (socket < 0)
            _exit(2);
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            _exit(3);
        if (::write(socket, message.constData(), size_t(message.size())) != message.size())
            _exit(4);
        ::close(socket);
        _exit(0);
    }
    int status = 0;
    // A failed fork, a failed wait or a child that did not exit normally all return -1, which no
    // step of the child uses.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct PeerCase
{
    const char *name;
    bool asNobody;
    bool heard;
};

void PrintTo(const PeerCase &c, std::ostream *os)
{
    *os << c.name;
}

class PeerUsers : public testing::TestWithParam<PeerCase>
{};

// The folder and the socket are opened to everyone here, so that a launch of another user
// gets as far as the channel and only its own check of the peer's user stands in the way.
TEST_P(PeerUsers, OnlyTheOwnUserIsHeard)
{
    // Changing the child's user needs root, so other runs skip this test.
    if (geteuid() != 0)
        GTEST_SKIP() << "a launch of another user needs root to start it";
    QTemporaryDir runtime;
    LocalInstanceChannel first(QStringLiteral("/lib"), runtime.path());
    ASSERT_EQ(first.claim(), InstanceChannel::Role::First);
    // 0711 lets other users pass through the folder without listing it.
    ASSERT_EQ(chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    ASSERT_EQ(chmod(QFile::encodeName(first.socketPath()).constData(), 0777), 0);
    QSignalSpy received(&first, &InstanceChannel::received);
    const LogLines log;
    const QStringList urls{QStringLiteral("quillmoor://install?id=X")};

    ASSERT_EQ(
        sendFromChild(first.socketPath(), LocalInstanceChannel::message(urls), GetParam().asNobody),
        0)
        << "the launch did not get its message onto the socket";
    // The line logged when a peer of another user is closed. The wait ends on that line or on a
    // delivery, whichever comes first.
    const QString closed = QStringLiteral("a peer of another user was closed");
    ASSERT_TRUE(
        eventually([&] { return !received.isEmpty() || log.joined().contains(closed); }, 3000));
    // A launch of the own user after it is heard after whatever the first brought.
    const QStringList later{QStringLiteral("quillmoor://install?id=later")};
    // This message from the own user is sent afterwards. Waiting until it is the last one received
    // settles whether the first message was delivered before it.
    ASSERT_EQ(sendFromChild(first.socketPath(), LocalInstanceChannel::message(later), false), 0);
    ASSERT_TRUE(eventually(
        [&] { return !received.isEmpty() && received.last().first().toStringList() == later; },
        3000));
    QList<QStringList> heard;
    for (const QList<QVariant> &arguments : std::as_const(received))
        heard.append(arguments.first().toStringList());
    // SameUser expects both lists in order. Nobody expects only the later list, plus the close
    // line in the log.
    if (GetParam().heard) {
        EXPECT_EQ(heard, (QList<QStringList>{urls, later}));
    } else {
        EXPECT_EQ(heard, QList<QStringList>{later});
        EXPECT_TRUE(log.joined().contains(closed)) << log.joined().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PeerUsers,
                         testing::Values(PeerCase{"SameUser", false, true},
                                         PeerCase{"Nobody", true, false}),
                         [](const testing::TestParamInfo<PeerCase> &info) {
                             return info.param.name;
                         });

struct MessageCase
{
    const char *name;
    QByteArray message;
};

void PrintTo(const MessageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DroppedMessages : public testing::TestWithParam<MessageCase>
{};

TEST_P(DroppedMessages, AreNeverDelivered)
{
    QTemporaryDir runtime;
    LocalInstanceChannel first(QStringLiteral("/lib"), runtime.path());
    ASSERT_EQ(first.claim(), InstanceChannel::Role::First);
    QSignalSpy received(&first, &InstanceChannel::received);
    // Capture starts before connecting, so the dropped line cannot be missed.
    const LogLines log;
    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    ASSERT_TRUE(socket.waitForConnected(TestBuild::scaledMs(1000)));
    // Raw bytes written past the message encoder, so that the channel's own checks meet them
    // directly.
    socket.write(GetParam().message);
    socket.waitForBytesWritten(TestBuild::scaledMs(1000));
    socket.disconnectFromServer();
    ASSERT_TRUE(eventually([&] { return log.joined().contains(QStringLiteral("dropped")); }))
        << log.joined().toStdString();
    EXPECT_TRUE(received.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DroppedMessages,
    testing::Values(MessageCase{"NotJson", "arguments=quillmoor://install"},
                    MessageCase{"NoList", R"({"arguments":"quillmoor://install"})"},
                    MessageCase{"NotText", R"({"arguments":[1]})"},
                    MessageCase{"OverTheLimit",
                                R"({"arguments":[")" +
                                    QByteArray(LocalInstanceChannel::messageLimit, 'x') +
                                    R"("]})"}),
    [](const testing::TestParamInfo<MessageCase> &info) { return info.param.name; });

TEST(InstanceMessage, ReadsWhatItWrites)
{
    // The empty QString checks that an empty argument survives the round trip as an entry of its
    // own.
    const QStringList urls{QStringLiteral("quillmoor://auth?code=1"), QString()};
    EXPECT_EQ(LocalInstanceChannel::argumentsOf(LocalInstanceChannel::message(urls)), urls);
}

} // namespace
