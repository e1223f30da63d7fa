/*
 * Checks that an inspector shown a plain text clip puts that text, unchanged, in its child label
 * named headline.
 */
#include "InspectorFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(ClipInspectorTest, ShowsTheHeadlineOfAPlainText)
{
    InspectorDesk desk;
    auto inspector = desk.inspect(clipOf(ClipKind::Text, QStringLiteral("Buy oat milk")));
    auto *headline = inspector->findChild<QLabel *>(QStringLiteral("headline"));
    ASSERT_TRUE(headline);
    EXPECT_EQ(headline->text(), QStringLiteral("Buy oat milk"));
}

} // namespace
