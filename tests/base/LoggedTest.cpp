/*
 * Tests logged, which runs a named step and returns its value, or true for a step without one. On
 * an exception it instead logs one critical line and returns an empty result. Only critical
 * messages are captured, so other logging does not disturb the checks.
 */
#include "base/Log.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QStringList criticalLines;

void captureCritical(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg)
        criticalLines.append(QString::fromLatin1(context.category) + QLatin1Char(' ') + message);
}

class Logged : public testing::Test
{
protected:
    void SetUp() override
    {
        criticalLines.clear();
        previous = qInstallMessageHandler(captureCritical);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    QtMessageHandler previous = nullptr;
};

TEST_F(Logged, SucceedingStepGivesItsResultAndLogsNothing)
{
    EXPECT_EQ(logged("update", [] { return 42; }), 42);
    EXPECT_TRUE(logged("pin", [] {}));
    EXPECT_TRUE(criticalLines.isEmpty());
}

TEST_F(Logged, FailingStepLogsOneLineAndGivesNothing)
{
    // The line is the step name, "failed:" and the exception's message, under the store's
    // category.
    const std::optional<int> result =
        logged("delete", []() -> int { throw std::runtime_error("disk I/O error"); });
    EXPECT_EQ(result, std::nullopt);
    EXPECT_FALSE(logged("erase", [] { throw std::runtime_error("locked"); }));
    EXPECT_EQ(
        criticalLines,
        (QStringList{QStringLiteral("com.marrowfield.clip.store delete failed: disk I/O error"),
                     QStringLiteral("com.marrowfield.clip.store erase failed: locked")}));
}

} // namespace
