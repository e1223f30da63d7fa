/*
 * Exercises the quick panel's widgets through PanelFixture, which installs a controller, opens the
 * panel and waits for its reads to settle. The tests check the tab strip's counts in browse and
 * search modes, empty states, footer hints, the deferred preview, scrolling, repainting and list
 * margins. They also cover the static placement of the panel and of the copied notice, the
 * notice's timing, and PreviewText's height answers. A parameterised gallery renders the panel in
 * light and dark appearances and saves the pictures as PNG files.
 */
#include "PanelFixture.h"
#include "common/DrawnPicture.h"
#include "present/InterfaceWords.h"
#include "present/PanelWords.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/quickpanel/CopiedHUD.h"
#include "ui/quickpanel/PreviewText.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

namespace {

// In browse mode the tabs carry no counts and list All, Pinned and each non-empty shelf. The
// search "plan" hits three clips: one in Read and two in Ideas. The search tabs give each count
// and drop Pinned and Tools, which have no hits.
TEST_F(PanelFixture, SearchModeCountsHitsPerShelfAndBrowseModeListsScopes)
{
    add("plan read", [](Clip &c) { c.collection = Collection::Read; });
    add("plan idea", [](Clip &c) { c.userCollection = Collection::Ideas; });
    add("plan idea two", [](Clip &c) { c.userCollection = Collection::Ideas; });
    add("loose");
    add("tool", [](Clip &c) { c.collection = Collection::Tools; });
    controller.install();
    QuickPanelModel &model = open();

    // A count is appended only when the item has one, so browse-mode items read as bare titles.
    const auto shape = [](const QList<DividerTabs::Item> &items) {
        QStringList described;
        for (const DividerTabs::Item &item : items)
            described.append(item.title +
                             (item.count ? QStringLiteral(" %1").arg(*item.count) : QString()));
        return described;
    };
    EXPECT_EQ(shape(QuickPanelView::tabItems(model)),
              (QStringList{"All", "Pinned", "Read", "Ideas", "Tools"}));
    model.setQuery(QStringLiteral("plan"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(shape(QuickPanelView::tabItems(model)), (QStringList{"All 3", "Read 1", "Ideas 2"}));
    // Although the model treats a lone space as a search for suggestions, a query of spaces alone
    // puts the tabs back into browse mode.
    model.setQuery(QStringLiteral("  "));
    ASSERT_TRUE(settle());
    EXPECT_EQ(shape(QuickPanelView::tabItems(model)).first(), QStringLiteral("All"))
        << "spaces only browse";
    EXPECT_TRUE(controller.panel()->countLabel()->isVisibleTo(controller.panel()));
}

// The empty state stays hidden until the first list has arrived. After that it names the query
// that failed.
TEST_F(PanelFixture, EmptyStatesWaitForTheFirstListAndNameTheQuery)
{
    controller.install();
    controller.show(QString());
    EXPECT_FALSE(controller.panel()->emptyState()->isVisibleTo(controller.panel()))
        << "nothing is said before the list arrives";
    ASSERT_TRUE(settle());
    QuickPanelView *panel = controller.panel();
    EXPECT_TRUE(panel->emptyState()->isVisibleTo(panel));
    EXPECT_EQ(panel->emptyTitle(), PanelWords::emptyTitle());
    // The placeholder's argument follows the library's size: 0 here, and 1 once a clip has been
    // added.
    EXPECT_EQ(panel->searchField()->placeholderText(), PanelWords::searchPlaceholder(0));

    add("something");
    controller.show(QStringLiteral("zebra"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(panel->emptyTitle(), PanelWords::noMatch(QStringLiteral("zebra")));
    EXPECT_EQ(panel->countLabel()->text(), PanelWords::clipCount(0));
    EXPECT_EQ(panel->searchField()->placeholderText(), PanelWords::searchPlaceholder(1));
}

TEST_F(PanelFixture, FooterOffersMarkdownOnlyForALinkAndAutoPasteWithoutTyping)
{
    // "words" is added last, so it is listed first and selected on open; one move reaches the URL
    // clip.
    add("https://example.com", [](Clip &c) { c.kind = ClipKind::Url; });
    add("words");
    controller.install();
    QuickPanelModel &model = open();
    QuickPanelView *panel = controller.panel();
    const QStringList always{PanelWords::pasteHint().label, PanelWords::plainTextHint().label,
                             PanelWords::pasteThatOneHint().label,
                             PanelWords::nextShelfHint().label};
    EXPECT_EQ(panel->footerHints(), always);
    model.move(+1);
    EXPECT_EQ(panel->footerHints(), always + QStringList{PanelWords::asMarkdownHint().label});
    EXPECT_FALSE(panel->autoPasteLink()->isVisibleTo(panel));

    // With the keyboard not trusted, reopening the panel shows the auto-paste link.
    keyboard.trusted = false;
    open();
    EXPECT_TRUE(panel->autoPasteLink()->isVisibleTo(panel));
}

TEST_F(PanelFixture, ThePreviewFollowsTheSelectionThroughTheHostsFactory)
{
    add("first");
    add("second");
    QList<QString> built;
    controller.install();
    open();
    // The view gets its own preview factory, which records each clip it builds a preview for.
    QuickPanelView view(kit, [&built](const Clip &clip, QWidget *parent) {
        built.append(clip.text);
        return new QLabel(clip.text, parent);
    });
    QuickPanelModel *model = controller.panelModel();
    view.setModel(model);
    // The order is second, first, second, first. So the moves end on "first", and the factory runs
    // once, for that clip only, once the event loop turns.
    model->move(+1);
    model->move(-1);
    model->move(+1);
    ASSERT_TRUE(eventually([&] { return !built.isEmpty(); }));
    EXPECT_EQ(built, QList<QString>{"first"}) << "built once per turn of the event loop";
    EXPECT_TRUE(view.previewContent());
}

// 30 clips make the list long enough to scroll, so moving the selection to row 25 must scroll it.
TEST_F(PanelFixture, TheListScrollsWhenTheSelectionMovesNotWhenItsRowsAreReadAgain)
{
    for (int i = 0; i < 30; ++i)
        add(QStringLiteral("clip %1").arg(i));
    controller.install();
    QuickPanelModel &model = open();
    QScrollBar *scroll = controller.panel()->list()->verticalScrollBar();
    ASSERT_EQ(scroll->value(), 0) << "the first showing starts at the top";

    model.setSelection(25);
    const int scrolled = scroll->value();
    EXPECT_GT(scrolled, 0);
    // The scroll position is reset by hand. Then a reload brings one more clip, and the posted
    // events are flushed so any deferred scroll would already have happened before the check.
    scroll->setValue(0);
    add(QStringLiteral("one more"));
    model.reload();
    ASSERT_TRUE(settle());
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->value(), 0) << "fresh rows leave the list where the user put it";
    // A real selection change scrolls the list again.
    model.setSelection(24);
    EXPECT_GT(scroll->value(), 0);
}

// Notes the part of a widget that has been drawn since it began watching.
class DrawnArea : public QObject
{
public:
    // Returns false so each paint still reaches the widget; the filter only collects the region
    // painted.
    explicit DrawnArea(QWidget *widget) { widget->installEventFilter(this); }
    QRegion drawn;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            drawn += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// The rows that match "fo" match "fox" too and stay as they are: each is drawn again all the
// same, to mark the whole word typed.
TEST_F(PanelFixture, EachLetterTypedDrawsEveryRowAgainForTheNewWord)
{
    add("the quick brown fox");
    add("a fox in the snow");
    controller.install();
    open();
    QuickPanelView *panel = controller.panel();
    QTest::keyClicks(panel->searchField(), QStringLiteral("fo"));
    ASSERT_TRUE(settle());
    // Flushes the paints still pending from the first search, so they are not counted once the
    // watcher exists.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(listed().size(), 2);
    const DrawnArea area(panel->list()->viewport());
    QTest::keyClicks(panel->searchField(), QStringLiteral("x"));
    ASSERT_TRUE(settle());
    QAbstractItemModel *rows = panel->list()->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        // Clipped to the viewport, so a row that is only partly visible needs only its visible
        // part repainted.
        const QRect shown =
            panel->list()->visualRect(rows->index(row, 0)) & panel->list()->viewport()->rect();
        // Each row has up to 2000 ms for the repaint to cover it.
        EXPECT_TRUE(eventually([&] { return (QRegion(shown) - area.drawn).isEmpty(); }, 2000))
            << row;
    }
}

// A long list scrolls up and down only: its rows end beside its slim scroll bar, and
// neither it nor the preview draws the style's grey groove.
TEST_F(PanelFixture, TheListScrollsOnlyUpAndDownBesideASlimThumb)
{
    // The texts are long enough to need the full row width, which checks that rows wrap or clip
    // instead of scrolling sideways.
    for (int n = 0; n < 30; ++n)
        add(QStringLiteral("clip number %1 with a line long enough to need the row's width")
                .arg(n));
    controller.install();
    open();
    QuickPanelView *panel = controller.panel();
    QListView *list = panel->list();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(eventually([&] { return list->verticalScrollBar()->isVisible(); }));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_LE(list->visualRect(first).right(), list->viewport()->rect().right());
    // Between the thumb's end and the bar's end lies the track: nothing is drawn there.
    QScrollBar *bar = list->verticalScrollBar();
    const QImage track = bar->grab().toImage();
    // The pixel is taken mid-width, 8 px above the bar's foot. With the list still at its top the
    // thumb sits at the head, so this pixel is track and must be fully transparent.
    EXPECT_EQ(qAlpha(track.pixel(track.width() / 2, track.height() - 8)), 0);
}

// Scrolled to its end, the last row stands as far from the list's foot as the first from
// its head: 10 pt.
TEST_F(PanelFixture, TheListKeepsTenPointsAboveItsFirstRowAndBelowItsLast)
{
    for (int n = 0; n < 30; ++n)
        add(QStringLiteral("clip number %1").arg(n));
    controller.install();
    open();
    QListView *list = controller.panel()->list();
    QWidget *area = list->parentWidget();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(eventually([&] { return list->verticalScrollBar()->maximum() > 0; }));
    // Maps a row's rectangle from viewport coordinates into the list's parent, where both margins
    // are measured.
    const auto rowIn = [&](int row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        return QRect(list->viewport()->mapTo(area, rect.topLeft()), rect.size());
    };
    EXPECT_EQ(rowIn(0).top(), 10);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // QRect::bottom is inclusive, so bottom()+1 is the first pixel below the last row; the gap
    // from there to the area's foot must be 10.
    EXPECT_EQ(area->height() - (rowIn(list->model()->rowCount() - 1).bottom() + 1), 10);
}

// A click on the shelf tab already chosen starts it over: the first clip selected and the
// list asked for again, so a clip copied meanwhile shows.
TEST_F(PanelFixture, ClickingTheChosenTabSelectsTheFirstClipAndListsAgain)
{
    add("first");
    add("second");
    add("third");
    controller.install();
    QuickPanelModel &model = open();
    QuickPanelView *panel = controller.panel();
    model.move(+2);
    ASSERT_EQ(model.selection(), 2);
    // Added after the panel read its list, so it can appear only once clicking the chosen tab
    // fetches again.
    add("copied meanwhile");
    QWidget *chosen = panel->tabs()->tab(panel->tabs()->selection());
    ASSERT_TRUE(chosen);
    QTest::mouseClick(chosen, Qt::LeftButton);
    EXPECT_EQ(model.selection(), 0);
    EXPECT_TRUE(eventually([&] { return listed().contains(QStringLiteral("copied meanwhile")); }))
        << listed().join(u',').toStdString();
}

// The preview's text remembers its heights, but a new font lays it out again; markup in a
// clip stays text.
TEST(PreviewText, AnswersEachWidthAsALabelWouldUntilTheFontChanges)
{
    // The text contains markup, and the label is set to PlainText, so both must lay out the tags
    // as literal text. Repeating 120 checks that a remembered height still matches.
    const QString text = QStringLiteral("<b>deploy</b> the garden server ").repeated(40);
    PreviewText preview(text);
    QLabel label(text);
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
    for (const int width : {120, 360, 120, 700})
        EXPECT_EQ(preview.heightForWidth(width), label.heightForWidth(width)) << width;
    const int before = preview.heightForWidth(360);
    QFont larger = preview.font();
    // Doubling the point size must replace the remembered heights: the new answer matches the
    // label's and exceeds the earlier one.
    larger.setPointSizeF(larger.pointSizeF() * 2);
    preview.setFont(larger);
    label.setFont(larger);
    EXPECT_EQ(preview.heightForWidth(360), label.heightForWidth(360));
    EXPECT_GT(preview.heightForWidth(360), before);
}

TEST(QuickPanelFrames, PanelSitsAboveTheMiddleOfTheScreenUnderThePointer)
{
    const QSize panel = QuickPanelView::panelSize;
    // The x values centre the panel in the available rect, both on the first screen and on the
    // offset second screen. y is the rect's vertical middle minus 383, so on the 600-high screen
    // 300−383 is below the top and is clamped to 0. When the screen is smaller than the panel, it
    // is pinned to the rect's top left.
    const QList<std::tuple<const char *, QRect, QPoint>> cases{
        {"a large screen", QRect(0, 0, 1920, 1080), QPoint(510, 540 - 383)},
        {"a second screen to the right, under a top bar", QRect(1920, 32, 2560, 1408),
         QPoint(1920 + 830, 32 + 704 - 383)},
        {"a small screen keeps the panel inside", QRect(0, 0, 1024, 600), QPoint(62, 0)},
        {"a screen smaller than the panel shows its top left", QRect(100, 50, 800, 500),
         QPoint(100, 50)},
    };
    for (const auto &[name, available, origin] : cases)
        EXPECT_EQ(QuickPanelController::placement(panel, available).topLeft(), origin) << name;
}

TEST(QuickPanelFrames, NoticeHangsBelowItsAnchorInsideItsScreen)
{
    const QSize size(160, 40);
    // Each Screen holds a full geometry and an available area. The left one's available area
    // starts at y 32, below a top bar.
    const CopiedHUD::Screen left{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)};
    const CopiedHUD::Screen right{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)};
    // The notice is centred on x: 960−80 is 880. Under the pointer it drops 18 px: 300+18 is 318.
    // At the corner it is clamped 8 px inside: 1920−8−160 is 1752, and 1080−8−40 is 1032. On the
    // right screen x is clamped to 1920+8. Under the top bar, y rises to 32+8, which is 40.
    const QList<std::tuple<const char *, std::optional<QPoint>, QPoint, QRect>> cases{
        {"at a point", QPoint(960, 500), QPoint(), QRect(880, 500, 160, 40)},
        {"under the pointer", std::nullopt, QPoint(400, 300), QRect(320, 318, 160, 40)},
        {"a corner keeps 8 px", QPoint(1915, 1075), QPoint(), QRect(1752, 1032, 160, 40)},
        {"the second screen's own edges", QPoint(1925, 10), QPoint(), QRect(1928, 10, 160, 40)},
        {"the top bar is left clear", std::nullopt, QPoint(100, 0), QRect(20, 40, 160, 40)},
    };
    for (const auto &[name, at, pointer, expected] : cases)
        EXPECT_EQ(CopiedHUD::frame(size, at, pointer, {left, right}, left), expected) << name;
    // With no screens and no fallback, only the centring applies: −500−80 is −580.
    EXPECT_EQ(CopiedHUD::frame(size, QPoint(-500, -500), QPoint(), {}, std::nullopt),
              QRect(-580, -500, 160, 40))
        << "unclamped without any screen";
}

TEST(QuickPanelNotice, StaysItsFullTimeFromTheLatestNoticeThenFades)
{
    ManualClock clock;
    CopiedHUD notice(clock, false);
    using std::chrono::milliseconds;
    // The second notice, 500 ms later, restarts the hold. It still shows after 899 ms more and
    // starts fading at the 900th.
    notice.showNotice(QStringLiteral("Copied"), QPoint(200, 200), false);
    clock.advance(milliseconds(500));
    notice.showNotice(QStringLiteral("Copied again"), QPoint(200, 200), false);
    clock.advance(milliseconds(899));
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(notice.isFading());
    EXPECT_EQ(notice.text(), QStringLiteral("Copied again"));
    clock.advance(milliseconds(1));
    EXPECT_TRUE(notice.isFading());
    // A notice during the fade stays its own full time.
    clock.advance(milliseconds(100));
    // Passing true as the third argument gives this notice a hold of 1800 ms, measured from when
    // it is shown, even though it arrives mid-fade.
    notice.showNotice(QStringLiteral("Long"), std::nullopt, true);
    clock.advance(milliseconds(1799));
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(notice.isFading());
    clock.advance(milliseconds(1));
    EXPECT_TRUE(notice.isFading());
    clock.advance(CopiedHUD::fade);
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(notice.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(notice.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(notice.testAttribute(Qt::WA_ShowWithoutActivating));
}

// Pictures to look at: the panel browsing and searching, light and dark.
class QuickPanelGallery : public PanelFixture, public testing::WithParamInterface<Appearance>
{
protected:
    // Resets the appearance override and restores the starting application palette, so the next
    // test does not inherit the theme chosen here.
    void TearDown() override
    {
        appearance.reset();
        QApplication::setPalette(startPalette);
    }

    // Writes name-light.png or name-dark.png under QUICKPANEL_PICTURES_DIR, creating the directory
    // if needed. The grab must pass isDrawn and save without error.
    void write(QWidget &panel, const QString &name)
    {
        QDir().mkpath(QStringLiteral(QUICKPANEL_PICTURES_DIR));
        const QString path = QStringLiteral(QUICKPANEL_PICTURES_DIR "/%1-%2.png")
                                 .arg(name, GetParam() == Appearance::Dark ? "dark" : "light");
        const QImage picture = panel.grab().toImage();
        EXPECT_TRUE(isDrawn(picture, panel.size())) << path.toStdString();
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
    }

    // Declared before `appearance`, so it is initialised first and the ThemeAppearance is built
    // from the palette as it was when the test began.
    QPalette startPalette = QApplication::palette();
    std::unique_ptr<ThemeAppearance> appearance =
        std::make_unique<ThemeAppearance>(nullptr, startPalette);
};

TEST_P(QuickPanelGallery, BrowsingAndSearching)
{
    // Static, so the translator is installed once for the process and not again for the second
    // appearance.
    static QTranslator *const words = installInterfaceWords(*qApp);
    ASSERT_TRUE(words);
    appearance->setOverride(GetParam());
    add("Quarterly invoice template", [](Clip &c) {
        c.title = QStringLiteral("Invoice template for 2024");
        c.collection = Collection::Reference;
        c.tags = {"finance"};
    });
    add("#3A7BD5", [](Clip &c) { c.kind = ClipKind::Color; });
    add("git rebase -i HEAD~3", [](Clip &c) { c.kind = ClipKind::Command; });
    add("https://files.example.com/reports/Annual%20Report.pdf",
        [](Clip &c) { c.kind = ClipKind::Url; });
    add("https://www.example.org/articles/plain-text-planning", [](Clip &c) {
        c.kind = ClipKind::Url;
        c.title = QStringLiteral("Planning in plain text");
        c.site = QStringLiteral("example.org");
        c.readingMinutes = 6;
        c.collection = Collection::Read;
        c.pinned = true;
    });
    add("hunter2-correct-horse", [](Clip &c) {
        c.sensitive = SensitiveReason::PasswordLike;
        c.sourceApp = QStringLiteral("org.keepassxc.KeePassXC");
    });
    add("Plan the week: reading, writing, and the invoice run.",
        [](Clip &c) { c.userCollection = Collection::Ideas; });
    add("{\"plan\": [1, 2, 3]}", [](Clip &c) { c.kind = ClipKind::Json; });
    controller.install();
    open();
    QuickPanelView *panel = controller.panel();
    QCoreApplication::sendPostedEvents(); // the preview, posted behind the rows' repaint
    ASSERT_NE(panel->previewContent(), nullptr);
    write(*panel, QStringLiteral("browse"));
    // One pixel near the panel's left edge, low in the panel, must have the drawer colour for the
    // chosen appearance.
    EXPECT_EQ(panel->grab().toImage().pixelColor(4, 560), Theme::drawer.resolve(GetParam()));
    // The preview and the list see through to the panel and take its appearance for their ink.
    for (const QWidget *inside : {panel->previewContent(), static_cast<QWidget *>(panel->list())})
        EXPECT_EQ(Theme::ink.resolve(inside), Theme::ink.resolve(GetParam()))
            << inside->metaObject()->className();

    QTest::keyClicks(panel->searchField(), QStringLiteral("plan"));
    ASSERT_TRUE(settle());
    QCoreApplication::sendPostedEvents();
    write(*panel, QStringLiteral("search"));
}

// The names make each instance read as Appearances/QuickPanelGallery.BrowsingAndSearching/light or
// /dark.
INSTANTIATE_TEST_SUITE_P(Appearances, QuickPanelGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         [](const auto &info) {
                             return std::string(info.param == Appearance::Dark ? "dark" : "light");
                         });

} // namespace
