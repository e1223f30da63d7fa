/*
 * Tests logged(). It runs a step and returns the step's result as an optional, or true for a void
 * step. If the step throws, it logs one critical line naming the step and the exception text and
 * returns nothing. The fixture installs a handler that records critical messages and restores the
 * previous handler afterwards.
 */
#include "clips/Log.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QStringList lines;

// Keeps only critical messages, prefixed with their category, so other log output cannot disturb
// the comparison.
void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg)
        lines.append(QString::fromLatin1(context.category) + QLatin1Char(' ') + message);
}

class Logged : public testing::Test
{
protected:
    void SetUp() override
    {
        lines.clear();
        previous = qInstallMessageHandler(capture);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    QtMessageHandler previous = nullptr;
};

TEST_F(Logged, SucceedingStepGivesItsResultAndLogsNothing)
{
    EXPECT_EQ(logged("update", [] { return 42; }), 42);
    EXPECT_TRUE(logged("pin", [] {}));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(Logged, FailingStepLogsOneLineAndGivesNothing)
{
    const std::optional<int> result =
        logged("delete", []() -> int { throw std::runtime_error("disk I/O error"); });
    EXPECT_EQ(result, std::nullopt);
    EXPECT_FALSE(logged("erase", [] { throw std::runtime_error("locked"); }));
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("com.marrowfield.clip.store delete failed: disk I/O error"),
                         QStringLiteral("com.marrowfield.clip.store erase failed: locked")}));
}

} // namespace
