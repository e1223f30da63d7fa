#include "platform/LocalInstanceChannel.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class InstanceChannelTest : public testing::Test
{
protected:
    QTemporaryDir runtime;
    const QString library = QStringLiteral("/home/ada/.local/share/Clip");
};

TEST_F(InstanceChannelTest, ALaterLaunchHandsItsAddressesToTheFirst)
{
    LocalInstanceChannel first(library, runtime.path());
    ASSERT_EQ(first.claim(), InstanceChannel::Role::First);
    QSignalSpy received(&first, &InstanceChannel::received);

    LocalInstanceChannel later(library, runtime.path());
    ASSERT_EQ(later.claim(), InstanceChannel::Role::Other);
    const QStringList urls{QStringLiteral("quillmoor://install?id=X"), QStringLiteral("b")};
    ASSERT_TRUE(later.handOver(urls));
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received.first().first().toStringList(), urls);

    LocalInstanceChannel bare(library, runtime.path());
    ASSERT_EQ(bare.claim(), InstanceChannel::Role::Other);
    ASSERT_TRUE(bare.handOver({}));
    ASSERT_TRUE(received.wait(2000));
    EXPECT_TRUE(received.last().first().toStringList().isEmpty());
}

TEST_F(InstanceChannelTest, EachLibraryHasAChannelOfItsOwn)
{
    LocalInstanceChannel first(library, runtime.path());
    LocalInstanceChannel other(QStringLiteral("/srv/other/Clip"), runtime.path());
    EXPECT_EQ(first.claim(), InstanceChannel::Role::First);
    EXPECT_EQ(other.claim(), InstanceChannel::Role::First);
    EXPECT_NE(first.socketPath(), other.socketPath());
}

TEST_F(InstanceChannelTest, TheSocketIsForItsUserAlone)
{
    LocalInstanceChannel first(library, runtime.path());
    ASSERT_EQ(first.claim(), InstanceChannel::Role::First);
    EXPECT_EQ(QFile::permissions(first.socketPath()) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(InstanceChannelTest, ASocketLeftBehindIsReplaced)
{
    QString path;
    {
        LocalInstanceChannel crashed(library, runtime.path());
        path = crashed.socketPath();
    }
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    LocalInstanceChannel first(library, runtime.path());
    EXPECT_EQ(first.claim(), InstanceChannel::Role::First);
}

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
    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(GetParam().message);
    socket.waitForBytesWritten(1000);
    QTest::qWait(100);
    socket.disconnectFromServer();
    EXPECT_FALSE(received.wait(300));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DroppedMessages,
    testing::Values(MessageCase{"NotJson", "urls=quillmoor://install"},
                    MessageCase{"NoList", R"({"urls":"quillmoor://install"})"},
                    MessageCase{"NotText", R"({"urls":[1]})"},
                    MessageCase{"OverTheLimit",
                                R"({"urls":[")" +
                                    QByteArray(LocalInstanceChannel::messageLimit, 'x') +
                                    R"("]})"}),
    [](const testing::TestParamInfo<MessageCase> &info) { return info.param.name; });

TEST(InstanceMessage, ReadsWhatItWrites)
{
    const QStringList urls{QStringLiteral("quillmoor://auth?code=1"), QString()};
    EXPECT_EQ(LocalInstanceChannel::urlsOf(LocalInstanceChannel::message(urls)), urls);
}

} // namespace
