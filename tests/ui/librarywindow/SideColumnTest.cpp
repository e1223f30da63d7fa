#include "ui/librarywindow/SideColumn.h"

#include "WindowFixture.h"
#include "common/Eventually.h"
#include "common/LayoutQuiet.h"
#include "ui/cards/PagedDocument.h"
#include "ui/cards/PagedScrollArea.h"
#include "ui/inspector/ClipInspector.h"

#include <QScrollBar>

#include <functional>

namespace {

class SideColumnTest : public WindowFixture
{
public:
    PagedScrollArea *columnScroll(ClipInspector &inspector)
    {
        for (QWidget *up = inspector.parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<PagedScrollArea *>(up))
                return scroll;
        }
        return nullptr;
    }
};

QString quarterlyNotes()
{
    QString text = QStringLiteral("# Quarterly notes\n");
    for (int item = 1; item <= 60; ++item)
        text += QStringLiteral("- item %1 budget review on Friday with the whole team and "
                               "[link](https://example.org/%1)\n")
                    .arg(item);
    return text;
}

// A column that has laid itself out stays as it is while nothing changes: no part of it asks
// for its height again and again, whatever it shows, the column scrolling.
TEST_F(SideColumnTest, ASettledColumnLaysNothingOutAgain)
{
    QString lines;
    for (int line = 1; line <= 800; ++line)
        lines += QStringLiteral("line %1 of a long text\n").arg(line, 4, 10, QChar(u'0'));
    QString code;
    for (int line = 1; line <= 40; ++line)
        code += QStringLiteral("let value%1 = compute(%1);\n").arg(line);
    struct Case
    {
        const char *name;
        std::function<void(Clip &)> clip;
    };
    const QList<Case> cases{
        {"a long Markdown block",
         [](Clip &clip) {
             clip.kind = ClipKind::Markdown;
             clip.text = quarterlyNotes();
         }},
        {"key points",
         [](Clip &clip) {
             clip.kind = ClipKind::Url;
             clip.text = QStringLiteral("https://example.org/committee");
             clip.title = QStringLiteral("The committee's report");
             clip.summary = QStringLiteral("What the committee found, and what it asks for.");
             QStringList points;
             for (int point = 1; point <= 12; ++point)
                 points.append(QStringLiteral("Finding %1: the budget for the year holds, with "
                                              "a reserve kept for the spring")
                                   .arg(point));
             clip.keyPoints = points;
         }},
        {"a paged text", [&lines](Clip &clip) { clip.text = lines; }},
        {"a code block",
         [&code](Clip &clip) {
             clip.kind = ClipKind::Code;
             clip.text = code;
         }},
    };
    add(QStringLiteral("an older clip"));
    showWindow();
    window->resize(1200, 560);
    ASSERT_TRUE(eventuallyExposed(window.get()));
    ASSERT_TRUE(settle());
    LayoutQuiet layouts(*view().side());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Topics that would stand wider in one line than the column is: the facts ask for
        // more width than they get.
        const Clip clip = add(QStringLiteral("a clip"), [&c](Clip &clip) {
            c.clip(clip);
            clip.tags = {QStringLiteral("budget"),    QStringLiteral("planning"),
                         QStringLiteral("finance"),   QStringLiteral("meetings"),
                         QStringLiteral("quarterly"), QStringLiteral("team")};
        });
        ASSERT_TRUE(settle());
        state().setSelected(clip.id);
        ClipInspector *inspector = view().side()->inspector();
        ASSERT_NE(inspector, nullptr);
        PagedScrollArea *scroll = columnScroll(*inspector);
        ASSERT_NE(scroll, nullptr);
        ASSERT_TRUE(eventually([&] {
            const auto *pages = inspector->findChild<PagedDocument *>();
            return inspector->isVisible() && (!pages || pages->isComplete()) &&
                   scroll->verticalScrollBar()->maximum() > 0;
        })) << "the column scrolls its whole content";

        EXPECT_TRUE(layouts.settles())
            << "laid out " << layouts.count() << " times in the last second";
    }
}

} // namespace
