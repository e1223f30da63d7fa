#include "ui/reader/ArticleSetter.h"

#include "common/Eventually.h"
#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"

#include <QTextBlock>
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

// Every block's text and format, and every run's text and format, in order.
struct Setting
{
    QStringList texts;
    QList<QTextFormat> formats;
};

Setting settingOf(const QTextDocument &document)
{
    Setting setting;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        setting.texts.append(block.text());
        setting.formats.append(block.blockFormat());
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            setting.texts.append(run.fragment().text());
            setting.formats.append(run.fragment().charFormat());
        }
    }
    return setting;
}

// Short quotes are set in portions, plain ones with one insertion; the page is the same as
// one whose pieces were appended one by one.
TEST(ArticleSetter, SetsShortQuotesTogetherAsEachAppendedAlone)
{
    const struct
    {
        const char *name;
        QString markdown;
    } cases[] = {
        {"plain, past a block's rows and a portion", QStringLiteral("> q\n\n").repeated(150)},
        {"styled among plain",
         QStringLiteral("> q\n\n> *em* q\n\n> [a](https://e.com)\n\n").repeated(50)},
        {"between other pieces",
         QStringLiteral("> q\n\n> q\n\npara\n\n> a quote longer than one row\n\n> q\n\n- x\n\n")
             .repeated(30)},
    };
    for (const auto &[name, markdown] : cases) {
        const auto pieces =
            std::make_shared<const MarkdownSegmentList>(MarkdownSegments::parse(markdown));
        QTextDocument together;
        ArticleSetter setter(together, new DocumentObjects(together, nullptr, Appearance::Light),
                             Appearance::Light);
        setter.start(pieces);
        ASSERT_TRUE(eventually([&setter] { return setter.isDone(); })) << name;

        QTextDocument alone;
        MarkdownDocument builder(alone, new DocumentObjects(alone, nullptr, Appearance::Light),
                                 Appearance::Light);
        for (const MarkdownSegment &piece : *pieces)
            builder.append(piece);

        const Setting expected = settingOf(alone);
        const Setting got = settingOf(together);
        EXPECT_EQ(got.texts, expected.texts) << name;
        EXPECT_TRUE(got.formats == expected.formats) << name;
    }
}

} // namespace
