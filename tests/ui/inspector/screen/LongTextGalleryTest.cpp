#include "InspectorFixture.h"
#include "InspectorHosts.h"
#include "common/DrawnPicture.h"
#include "common/Eventually.h"
#include "ui/cards/PagedDocument.h"
#include "ui/cards/PagedScrollArea.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QDir>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString longLines(const QString &marker)
{
    QStringList lines;
    for (int line = 1; line <= 13'001; ++line)
        lines.append(u"%1%2 the quick brown fox jumps over the lazy dog"_s.arg(marker).arg(
            line, 5, 10, QChar(u'0')));
    return lines.join(u'\n');
}

// The colour the last page draws its text in.
QColor lastInk(const PagedDocument &pages)
{
    const QTextDocument &page = pages.page(pages.pageCount() - 1);
    return page.lastBlock().begin().fragment().charFormat().foreground().color();
}

// The ends of a megabyte text and of a megabyte of Markdown in the library's column,
// scrolled to the foot, in light and in dark: the last lines, then the note and the facts.
// The dark pictures come from a switch while the pages are shown, as a desktop's switch does.
TEST(LongTextGalleryTest, TheEndsOfLongTextsInLightAndDark)
{
    InspectorDesk desk;
    InspectorHosts hosts;
    Clip text = clipOf(ClipKind::Text, longLines({}));
    text.title = u"A long clip"_s;
    const Clip markdown = clipOf(ClipKind::Markdown, u"Notes\n"_s + longLines(u"- "_s));

    QWidget sheet;
    sheet.setPalette(ThemeAppearance::palette(Appearance::Light));
    sheet.setAutoFillBackground(true);
    auto *row = new QHBoxLayout(&sheet);
    QList<PagedScrollArea *> columns;
    for (const Clip &clip : {text, markdown}) {
        auto *scroll = new PagedScrollArea(&sheet);
        scroll->setFixedSize(460, 480);
        auto *inspector = new ClipInspector(desk.context);
        inspector->setContentsMargins(20, 20, 20, 20);
        inspector->setAutoFillBackground(true);
        inspector->show(clip, hosts.library());
        scroll->setContent(inspector);
        row->addWidget(scroll);
        columns.append(scroll);
    }
    sheet.show();
    const QList<PagedDocument *> pages = sheet.findChildren<PagedDocument *>();
    ASSERT_EQ(pages.size(), 2);
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        sheet.setPalette(ThemeAppearance::palette(appearance));
        for (PagedScrollArea *scroll : columns) {
            QPalette paper = scroll->palette();
            paper.setColor(QPalette::Window, Theme::paper.resolve(appearance));
            scroll->content()->setPalette(paper);
        }
        const QColor ink = Theme::ink.resolve(appearance);
        ASSERT_TRUE(eventually([&] {
            return std::all_of(pages.cbegin(), pages.cend(), [&](const PagedDocument *shown) {
                return shown->isComplete() && lastInk(*shown) == ink;
            });
        }));
        for (PagedScrollArea *scroll : columns) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 200'000);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        }
        const QImage shot = sheet.grab().toImage();
        EXPECT_TRUE(isDrawn(shot));
        QDir().mkpath(QStringLiteral(INSPECTOR_PICTURES_DIR));
        const QString file =
            appearance == Appearance::Dark ? u"long-text-dark.png"_s : u"long-text-light.png"_s;
        EXPECT_TRUE(shot.save(QDir(QStringLiteral(INSPECTOR_PICTURES_DIR)).filePath(file)));
    }
}

} // namespace
