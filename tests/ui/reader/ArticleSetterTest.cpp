#include "ui/reader/ArticleSetter.h"

#include "common/Eventually.h"
#include "ui/cards/DocumentObjects.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A list as long as one piece may be: setting it whole would hold the window for one long
// step, so a step sets only some of its rows and the rest follows.
TEST(ArticleSetter, SetsALongListAFewRowsAStepUntilEveryRowIsIn)
{
    // One piece: its rows together are no longer than a piece may be.
    const int rows = 16384;
    const QString markdown = QStringLiteral("- x\n").repeated(rows);
    QTextDocument document;
    auto *objects = new DocumentObjects(document, nullptr, Appearance::Light);
    ArticleSetter setter(document, objects, Appearance::Light);
    bool done = false;
    QObject::connect(&setter, &ArticleSetter::done, [&done] { done = true; });

    setter.start(std::make_shared<const MarkdownSegmentList>(MarkdownSegments::parse(markdown)));
    EXPECT_FALSE(setter.isDone());
    EXPECT_LT(document.toPlainText().count(u'x'), rows / 4) << "one step set most of the list";

    ASSERT_TRUE(eventually([&done] { return done; }, 60000));
    EXPECT_TRUE(setter.isDone());
    EXPECT_EQ(document.toPlainText().count(u'x'), rows);
}

} // namespace
