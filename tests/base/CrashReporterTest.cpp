/*
 * Tests the shared CrashReporter: each received report is logged as one line giving its byte size
 * and, when an upload hook is set, is passed to that hook in order. A message handler installed
 * for each test collects log lines prefixed with their category.
 */
#include "base/CrashReporter.h"

#include "common/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList reporterLines;

void captureReporterLine(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    reporterLines.append(QString::fromLatin1(context.category) + QLatin1Char(' ') + message);
}

class CrashReporterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        reporterLines.clear();
        previous = qInstallMessageHandler(captureReporterLine);
    }
    void TearDown() override
    {
        // The reporter is process-wide, so a hook left set would keep appending to a finished
        // test's local list.
        CrashReporter::shared().setUpload({});
        qInstallMessageHandler(previous);
    }

    QtMessageHandler previous = nullptr;
    // These reports are 2, 13 and 26 bytes long, the sizes in the expected log lines.
    const QList<QByteArray> reports{"{}", R"({"signal":11})", R"({"signal":6,"build":"0.1"})"};
};

TEST_F(CrashReporterTest, EachReportIsLoggedAndUploadedInOrder)
{
    QList<QByteArray> uploaded;
    CrashReporter::shared().setUpload(
        [&uploaded](const QByteArray &report) { uploaded.append(report); });

    CrashReporter::shared().didReceive(reports);

    EXPECT_EQ(uploaded, reports);
    EXPECT_EQ(reporterLines, (QStringList{"com.marrowfield.clip.ui diagnostic payload: 2 bytes",
                                          "com.marrowfield.clip.ui diagnostic payload: 13 bytes",
                                          "com.marrowfield.clip.ui diagnostic payload: 26 bytes"}));
}

TEST_F(CrashReporterTest, WithoutAHookReportsAreOnlyLogged)
{
    EXPECT_FALSE(CrashReporter::shared().hasUpload());
    CrashReporter::shared().didReceive(reports);
    // An empty batch logs nothing, so only the first call's three lines appear.
    CrashReporter::shared().didReceive({});
    EXPECT_EQ(reporterLines.size(), 3);
}

} // namespace
