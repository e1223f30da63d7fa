/*
 * Checks DesktopFileRevealer against a private D-Bus session. When a file manager service is
 * registered, it gets one ShowItems call listing every path as a file URL. Without one, the opener
 * is asked to open the folder of the first path that exists. Each test gets its own bus and a
 * temporary folder holding one file whose name contains a space.
 */
#include "PrivateBus.h"
#include "common/Eventually.h"
#include "fakes/FakeUrlOpener.h"
#include "platform/DesktopFileRevealer.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString fileManager = QStringLiteral("org.freedesktop.FileManager1");

// Stands in for a file manager on the test's own bus.
class FileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Each ShowItems call appends its URI list here for the test to read.
    QList<QStringList> shown;

public slots:
    // Exported as a D-Bus method through ExportAllSlots; the second argument is ignored.
    void ShowItems(const QStringList &uris, const QString &) { shown.append(uris); }
};

class FileRevealerTest : public testing::Test
{
public:
    FileRevealerTest()
    {
        // Opening for writing creates the empty file that existing() names.
        QFile file(folder.filePath(QStringLiteral("report one.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The next test's connection of the same name must reach that test's bus.
    ~FileRevealerTest() override { QDBusConnection::disconnectFromBus(QStringLiteral("revealer")); }

    QString existing() const { return folder.filePath(QStringLiteral("report one.txt")); }

    PrivateBus bus;
    QTemporaryDir folder;
    FakeUrlOpener opener;
};

TEST_F(FileRevealerTest, AFileManagerIsAskedToShowTheFilesAsAddresses)
{
    ASSERT_TRUE(bus.isRunning());
    FileManager manager;
    QDBusConnection service = bus.connect(QStringLiteral("manager"));
    // Registered at the object path and under the service name the revealer calls.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(fileManager));
    const QDBusConnection revealing = bus.connect(QStringLiteral("revealer"));
    DesktopFileRevealer revealer(opener, revealing);

    revealer.reveal({existing(), QStringLiteral("/no/such/file")});
    ASSERT_TRUE(eventually([&] { return !manager.shown.isEmpty(); }));
    // The space in the file name must be percent-encoded, and the path that does not exist is
    // still sent.
    EXPECT_EQ(manager.shown.first(),
              (QStringList{QUrl::fromLocalFile(existing()).toString(QUrl::FullyEncoded),
                           QStringLiteral("file:///no/such/file")}));
    // The file manager's answer is in once a later call's is.
    ASSERT_TRUE(PrivateBus::roundTrip(revealing, fileManager));
    // The opener is checked only after the round trip, so any fallback set off by the manager's
    // reply would already show here.
    EXPECT_TRUE(opener.launched.isEmpty());
    // Dropped so that this named connection does not outlive the test's bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("manager"));
}

TEST_F(FileRevealerTest, WithoutAFileManagerTheFolderOfTheFirstExistingFileOpens)
{
    ASSERT_TRUE(bus.isRunning());
    const QDBusConnection revealing = bus.connect(QStringLiteral("revealer"));
    DesktopFileRevealer revealer(opener, revealing);
    revealer.reveal({QStringLiteral("/no/such/file"), existing()});
    ASSERT_TRUE(eventually([&] { return !opener.launched.isEmpty(); }));
    // The first path does not exist, so the folder of the second opens.
    EXPECT_EQ(opener.launched, QList<QUrl>{QUrl::fromLocalFile(folder.path())});

    opener.launched.clear();
    revealer.reveal({QStringLiteral("/no/such/file")});
    // The missing file manager is found missing in turn.
    ASSERT_TRUE(PrivateBus::roundTrip(revealing, fileManager));
    EXPECT_TRUE(opener.launched.isEmpty()) << "nothing exists, so no folder opens";
}

TEST_F(FileRevealerTest, WithoutASessionBusTheFolderOpensAtOnce)
{
    // A connection that was never opened stands for no session bus; the check follows with no
    // waiting, so the folder must open during reveal.
    DesktopFileRevealer revealer(opener, QDBusConnection(QStringLiteral("never connected")));
    revealer.reveal({existing()});
    EXPECT_EQ(opener.launched, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
}

} // namespace

#include "FileRevealerTest.moc"
