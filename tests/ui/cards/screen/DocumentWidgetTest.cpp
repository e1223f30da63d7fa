#include "common/Eventually.h"
#include "ui/cards/DigestCard.h"
#include "ui/cards/MarkdownBody.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Counts the layout requests a widget is sent.
class LayoutRequests : public QObject
{
public:
    explicit LayoutRequests(QWidget &widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

QStringList digestPoints()
{
    QStringList points;
    for (int point = 1; point <= 12; ++point)
        points.append(QStringLiteral("the budget for the year holds, with a reserve kept for "
                                     "the spring, point %1")
                          .arg(point));
    return points;
}

QString longList()
{
    QString text;
    for (int item = 1; item <= 60; ++item)
        text += QStringLiteral("- item %1 budget review on Friday with the whole team\n").arg(item);
    return text;
}

// A layout asking a document's height at a width it does not have, as a column asks its
// preferred width, learns the height it would have there and changes nothing it shows: the
// document stays laid out at its own width and nothing above it is laid out again.
TEST(DocumentWidget, AskingTheHeightAtAnotherWidthChangesNothingShown)
{
    using Make = std::function<DocumentWidget *()>;
    const struct
    {
        const char *name;
        Make make;
    } cases[]{
        {"a Markdown block", [] { return new MarkdownBody(longList(), std::nullopt, false); }},
        {"key points",
         [] { return new DigestCard(QStringLiteral("A summary."), digestPoints(), false, false); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        DocumentWidget *shown = c.make();
        layout->addWidget(shown);
        column.resize(400, 2000);
        column.show();
        ASSERT_TRUE(eventually([&] { return shown->width() == 400 - 2 * 11; }));
        QCoreApplication::sendPostedEvents();
        const qreal width = shown->document().textWidth();
        int reports = 0;
        QObject::connect(shown->document().documentLayout(),
                         &QAbstractTextDocumentLayout::documentSizeChanged, &column,
                         [&reports] { ++reports; });
        LayoutRequests requests(column);

        const int asked = shown->heightForWidth(200);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        std::unique_ptr<DocumentWidget> there(c.make());
        there->resize(200, 100);
        there->show();
        EXPECT_EQ(asked, qCeil(there->document().size().height()));
        EXPECT_GT(asked, shown->heightForWidth(int(width))) << "narrower, the text is taller";
        EXPECT_EQ(shown->document().textWidth(), width);
        EXPECT_EQ(reports, 0) << "the document shown was laid out again";
        EXPECT_EQ(requests.count, 0);
    }
}

} // namespace
