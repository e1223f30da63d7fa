/*
 * Checks crash reporting by running a helper program that crashes over a temporary library folder.
 * Reports are then read the way the next start would read them, by subscribing a fresh
 * CrashReports on the same folder. Each crash must give exactly one report with the signal, its
 * name, the build, a recent time and a backtrace reaching the helper, and a later start must get
 * nothing. Report files written by hand show that several reports arrive in one delivery in order
 * and that .part files are skipped.
 */
#include "platform/CrashReports.h"

#include "common/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

struct CrashCase
{
    const char *mode;
    int signal;
    const char *name;
};

// Whether a frame of the backtrace lies in the module.
bool hasFrameIn(const QJsonObject &report, const QString &module)
{
    const QJsonArray backtrace = report.value("backtrace").toArray();
    return std::any_of(backtrace.begin(), backtrace.end(), [&module](const QJsonValue &frame) {
        // Only frames written as the module name directly followed by "+0x" count, so a name that
        // merely appears elsewhere in a frame does not match.
        return frame.toString().startsWith(module + "+0x");
    });
}

class CrashReportsTest : public testing::Test
{
protected:
    // Runs the child that crashes over the library folder, and waits for it to end.
    void crashChild(const char *mode, const QString &program = QStringLiteral(CRASH_CHILD))
    {
        QProcess child;
        // The child gets the library path and the crash mode as its two arguments.
        child.start(program, {library.path(), QString::fromLatin1(mode)});
        ASSERT_TRUE(child.waitForFinished(60'000));
        // A crash exit rather than a normal one shows the signal really ended the child.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    // The only report delivered, parsed.
    QJsonObject deliveredReport()
    {
        const QList<QByteArray> delivered = deliveredAtNextStart();
        // Any count but one fails, and the empty object returned lets the caller's checks fail on
        // their own.
        if (delivered.size() != 1) {
            ADD_FAILURE() << delivered.size() << " reports delivered";
            return {};
        }
        QJsonParseError error;
        const QJsonObject report = QJsonDocument::fromJson(delivered.first(), &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << delivered.first().toStdString();
        return report;
    }

    QList<QByteArray> deliveredAtNextStart()
    {
        QList<QByteArray> delivered;
        // The list is returned straight after subscribe, so this relies on reports being delivered
        // before subscribe returns.
        CrashReports(library.path()).subscribe([&delivered](const QList<QByteArray> &reports) {
            delivered.append(reports);
        });
        return delivered;
    }

    QTemporaryDir library;
};

TEST_F(CrashReportsTest, CrashedChildLeavesOneReportDeliveredOnceAtTheNextStart)
{
    const QList<CrashCase> cases{{"segv", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}};
    for (const CrashCase &test : cases) {
        SCOPED_TRACE(test.mode);
        crashChild(test.mode);

        const QList<QByteArray> delivered = deliveredAtNextStart();
        ASSERT_EQ(delivered.size(), 1);
        QJsonParseError error;
        const QJsonObject report = QJsonDocument::fromJson(delivered.first(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << delivered.first().toStdString();
        EXPECT_EQ(report.value("signal").toInt(), test.signal);
        EXPECT_EQ(report.value("name").toString(), test.name);
        EXPECT_EQ(report.value("build").toString(), "0.1.0 (test)");
        const QDateTime time = QDateTime::fromString(report.value("time").toString(), Qt::ISODate);
        // The report time must lie within 300 seconds of now, on either side.
        EXPECT_LT(std::abs(time.secsTo(QDateTime::currentDateTimeUtc())), 300);
        const QJsonArray backtrace = report.value("backtrace").toArray();
        ASSERT_FALSE(backtrace.isEmpty());
        EXPECT_TRUE(hasFrameIn(report, "crash_child"));

        // Delivery consumes the reports: a second start gets nothing and none stays pending, which
        // also leaves the next loop case starting from an empty folder.
        EXPECT_TRUE(deliveredAtNextStart().isEmpty());
        EXPECT_TRUE(CrashReports(library.path()).pending().isEmpty());
    }
}

TEST_F(CrashReportsTest, AProgramNameJsonMustEscapeComesBackWhole)
{
    // Each name holds characters JSON must escape: quotes, backslashes, a tab, control bytes and a
    // newline.
    const QStringList names{"crash \"child\"", "crash\\child\\", "crash\tchild\x01\x1f\n"};
    QTemporaryDir programs;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString program = QDir(programs.path()).filePath(name);
        // The helper is copied under the awkward name so that this name shows up in its backtrace
        // frames.
        ASSERT_TRUE(QFile::copy(QStringLiteral(CRASH_CHILD), program));
        crashChild("segv", program);

        const QJsonObject report = deliveredReport();
        EXPECT_EQ(report.value("name").toString(), "SIGSEGV");
        EXPECT_TRUE(hasFrameIn(report, name)) << QJsonDocument(report).toJson().toStdString();
    }
}

TEST_F(CrashReportsTest, ReportsOfSeveralCrashesComeInOneDeliveryOldestFirst)
{
    const QDir folder(CrashReports(library.path()).directory());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const auto writeReport = [&folder](const QString &name, const QByteArray &content) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // Files are written in reverse of the expected delivery order, so the order must come from the
    // file names and not from when they were written.
    writeReport("crash-1765555600-12.json", "second");
    writeReport("crash-1765555500-40.json", "first");
    // Left by a crash inside the handler's own write: never delivered as a report.
    writeReport("crash-1765555700-41.json.part", "{\"sig");

    // Both full reports come in one list, and the .part file is not among them.
    EXPECT_EQ(deliveredAtNextStart(), (QList<QByteArray>{"first", "second"}));
    EXPECT_TRUE(deliveredAtNextStart().isEmpty());
}

} // namespace
