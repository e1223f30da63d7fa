/*
 * Renders gallery sheets of the base kit in light and dark appearance, saves each one through
 * KitGallery::shoot and spot-checks a few pixels. Sheet stacks captioned pieces in a column.
 * Helper functions build colour swatches, shelf tabs, skeleton lines, flowing chips, a grid of
 * every symbol listed in a resource table, and divider tab strips. The fixture installs a
 * ThemeAppearance over the starting palette and gives every pulsing piece one shared
 * BreathingTicker with reduced motion. Teardown destroys the appearance and then restores that
 * palette.
 */
#include "KitGallery.h"
#include "base/Clock.h"
#include "common/WindowShown.h"
#include "ui/clipkit/DividerTabs.h"
#include "ui/clipkit/ShelfTab.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/SkeletonLine.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window of the drawer colour holding one piece per row, each under a caption.
class Sheet : public QWidget
{
public:
    Sheet()
    {
        // Filling the background makes the margins show the palette. The first test expects
        // Theme::drawer at (5, 5), which lies inside the 20 px left and 16 px top margins.
        setAutoFillBackground(true);
        m_layout->setContentsMargins(20, 16, 20, 20);
        m_layout->setSpacing(8);
    }

    void add(const QString &caption, QWidget *piece)
    {
        auto *label = new QLabel(caption);
        label->setFont(Theme::font(Theme::TextStyle::Caption, Theme::Design::Default));
        label->setForegroundRole(QPalette::PlaceholderText);
        m_layout->addWidget(label);
        m_layout->addWidget(piece);
    }

private:
    // Initialised in its declaration with this as parent, so the layout exists before the
    // constructor body sets its margins. Every piece added to it ends up as a child of the sheet.
    QVBoxLayout *m_layout = new QVBoxLayout(this);
};

// Colour swatches: the theme's colours, then the shelf tints.
class Swatches : public QWidget
{
public:
    // Cells are 34 px, twelve across and two rows down. The first row holds the twelve theme
    // colours listed in paintEvent and the second holds the shelf tints.
    Swatches() { setFixedSize(12 * 34, 2 * 34); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QList<DynamicColor> colours{Theme::accent,   Theme::drawer,    Theme::pressboard,
                                          Theme::paper,    Theme::paperBack, Theme::ink,
                                          Theme::ink2,     Theme::ink3,      Theme::ruleRed,
                                          Theme::ruleBlue, Theme::due,       Theme::highlight};
        for (int i = 0; i < colours.size(); ++i)
            swatch(painter, QPointF(i * 34, 0), colours[i]);
        // Shelf tints go on the second row at y = 34, one per collection in the order
        // allCollections() returns them.
        for (int i = 0; i < allCollections().size(); ++i)
            swatch(painter, QPointF(i * 34, 34), Theme::pigment(allCollections()[i]));
    }

private:
    void swatch(QPainter &painter, QPointF at, const DynamicColor &colour)
    {
        painter.setPen(QPen(Theme::quaternary.resolve(this), 1));
        painter.setBrush(colour.resolve(this));
        // Each swatch is inset 1 px and is 28 px square, leaving 6 px of each 34 px cell as gap.
        painter.drawRoundedRect(QRectF(at + QPointF(1, 1), QSizeF(28, 28)), 6, 6);
    }
};

// Every symbol of the table, in the secondary ink.
class SymbolSheet : public QWidget
{
public:
    explicit SymbolSheet(QStringList names)
        : m_names(std::move(names))
    {
        // Rows hold twenty 26 px cells, and the row count rounds up. For example, 45 names give
        // (45 + 19) / 20 = 3 rows, 78 px tall; no names give a height of 0.
        setFixedSize(20 * 26, int((m_names.size() + 19) / 20) * 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int i = 0; i < m_names.size(); ++i) {
            // Name i goes to column i % 20 and row i / 20, matching the constructor's sizing. Each
            // symbol is painted inset 4 px, so into an 18 by 18 area.
            const QRectF cell((i % 20) * 26, (i / 20) * 26, 26, 26);
            Symbols::paint(painter, cell.adjusted(4, 4, -4, -4), m_names[i],
                           Theme::ink2.resolve(this));
        }
    }

private:
    QStringList m_names;
};

// Takes each name from the first tab-separated column of the resource table. Lines starting with
// '#' are skipped, as are lines without a tab, which includes the empty piece after a trailing
// newline. A table that fails to open gives an empty list and so an empty symbol sheet.
QStringList tableNames()
{
    QStringList names;
    QFile table(QStringLiteral(":/symbols/symbols.tsv"));
    if (!table.open(QIODevice::ReadOnly))
        return names;
    for (const QByteArray &line : table.readAll().split('\n')) {
        if (!line.startsWith('#') && line.contains('\t'))
            names.append(QString::fromUtf8(line.left(line.indexOf('\t'))));
    }
    return names;
}

QWidget *shelfTabs(BreathingTicker *ticker)
{
    auto *row = new QWidget;
    auto *layout = new FlowLayout(10, row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Inline tabs for every collection come first. Then come an inline tab with no collection, a
    // Code tab with the second argument set, three mark-style tabs and a mark with no collection.
    // All of them share the ticker, so their pulsing follows its reduced-motion setting.
    for (const Collection shelf : allCollections())
        layout->addWidget(new ShelfTab(shelf, false, ShelfTab::Style::Inline, nullptr, ticker));
    layout->addWidget(new ShelfTab(std::nullopt, false, ShelfTab::Style::Inline, nullptr, ticker));
    layout->addWidget(
        new ShelfTab(Collection::Code, true, ShelfTab::Style::Inline, nullptr, ticker));
    for (const Collection shelf : {Collection::Read, Collection::Tools, Collection::Shop})
        layout->addWidget(new ShelfTab(shelf, false, ShelfTab::Style::Mark, nullptr, ticker));
    layout->addWidget(new ShelfTab(std::nullopt, true, ShelfTab::Style::Mark, nullptr, ticker));
    return row;
}

QWidget *skeletons(BreathingTicker *ticker)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const qreal width : {220.0, 160.0, 90.0})
        layout->addWidget(new SkeletonLine(width, nullptr, ticker), 0, Qt::AlignLeft);
    return column;
}

QWidget *chips()
{
    auto *box = new QWidget;
    box->setFixedWidth(300);
    // The 300 px fixed width and 6 px spacing make the chips wrap onto several lines.
    auto *layout = new FlowLayout(6, box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const char *topic : {"rust", "async", "networking", "tokio", "a longer topic", "db",
                              "sqlite", "performance", "lock-free"}) {
        auto *chip = new QLabel(QString::fromUtf8(topic));
        chip->setFont(Theme::font(Theme::TextStyle::Callout));
        chip->setContentsMargins(8, 3, 8, 3);
        chip->setAutoFillBackground(true);
        chip->setBackgroundRole(QPalette::Button);
        layout->addWidget(chip);
    }
    return box;
}

DividerTabs *dividerTabs(int width)
{
    auto *strip = new DividerTabs(30, 13);
    const DividerTabItems::LibraryItems items =
        DividerTabItems::library({{"_all", 1284},
                                  {"_pinned", 6},
                                  {"read", 41},
                                  {"_unread", 3},
                                  {"ideas", 17},
                                  {"code", 230},
                                  {"prompts", 8},
                                  {"_unsorted", 12},
                                  {"_agents", 5}},
                                 LibraryScope::shelf(Collection::Read), false);
    strip->setReduceMotion(true);
    strip->setItems(items.leading, items.trailing);
    strip->setSelection(LibraryScope::shelf(Collection::Read));
    // The width decides overflow: the second test builds the same items at 1400 px, where it
    // expects no arrows, and at 520 px, where it expects arrows.
    strip->setFixedWidth(width);
    return strip;
}

class BaseGallery : public testing::TestWithParam<Appearance>
{
protected:
    // Reduced motion holds pulsing pieces at one steady opacity, so the pictures come out the same
    // on every run.
    void SetUp() override { ticker.setReduceMotion(true); }

    // Destroys the appearance first, then sets back the palette captured before it was made, so
    // the next test starts from that same palette.
    void TearDown() override
    {
        appearance.reset();
        QApplication::setPalette(startPalette);
    }

    // Declared before appearance, so it is initialised first and can be handed to the
    // ThemeAppearance.
    QPalette startPalette = QApplication::palette();
    std::unique_ptr<ThemeAppearance> appearance =
        std::make_unique<ThemeAppearance>(nullptr, startPalette);
    BreathingTicker ticker{SystemClock::shared()};
};

TEST_P(BaseGallery, DrawsTheThemeAndTheSmallPieces)
{
    appearance->setOverride(GetParam());
    Sheet sheet;
    sheet.add(QStringLiteral("Theme colours and shelf tints"), new Swatches);
    sheet.add(QStringLiteral("Shelf tabs: inline, sorting, marks"), shelfTabs(&ticker));
    sheet.add(QStringLiteral("Placeholder lines"), skeletons(&ticker));
    sheet.add(QStringLiteral("Flow layout"), chips());
    sheet.add(QStringLiteral("Symbols"), new SymbolSheet(tableNames()));
    // The height is taken from the layout at the chosen 560 px width, so the wrapped chip rows are
    // counted.
    sheet.resize(560, sheet.layout()->totalHeightForWidth(560));
    sheet.show();
    // Waits until the window is exposed, so the shot shows painted content.
    ASSERT_TRUE(eventuallyExposed(&sheet));
    const QImage picture = KitGallery::shoot(QStringLiteral("base-kit"), GetParam(), sheet);
    EXPECT_EQ(picture.pixelColor(5, 5), Theme::drawer.resolve(GetParam()));
}

TEST_P(BaseGallery, DrawsTheDividerTabs)
{
    appearance->setOverride(GetParam());
    Sheet sheet;
    DividerTabs *fitting = dividerTabs(1400);
    DividerTabs *overflowing = dividerTabs(520);
    sheet.add(QStringLiteral("Divider tabs"), fitting);
    sheet.add(QStringLiteral("Divider tabs, overflowing"), overflowing);
    sheet.resize(1440, sheet.layout()->totalHeightForWidth(1440));
    sheet.show();
    ASSERT_TRUE(eventuallyExposed(&sheet));
    KitGallery::shoot(QStringLiteral("divider-tabs"), GetParam(), sheet);

    // grab() renders the fitting strip on its own, so points inside it are mapped into the strip's
    // coordinates with mapTo.
    const QImage strip = fitting->grab().toImage();
    const QWidget *selected = fitting->tab(LibraryScope::shelf(Collection::Read));
    const QWidget *plain = fitting->tab(LibraryScope::shelf(Collection::Ideas));
    // Samples 4 px in from the left and up from the bottom of each tab. The selected Read tab
    // should show paper there and the plain Ideas tab pressboard.
    const QPoint selectedFoot = selected->mapTo(fitting, QPoint(4, selected->height() - 4));
    const QPoint plainFoot = plain->mapTo(fitting, QPoint(4, plain->height() - 4));
    EXPECT_EQ(strip.pixelColor(selectedFoot), Theme::paper.resolve(GetParam()));
    EXPECT_EQ(strip.pixelColor(plainFoot), Theme::pressboard.resolve(GetParam()));
    // The middle of the Ideas tab, one pixel below its top, should show the Ideas pigment.
    const QPoint cap = plain->mapTo(fitting, QPoint(plain->width() / 2, 1));
    EXPECT_EQ(strip.pixelColor(cap), Theme::pigment(Collection::Ideas).resolve(GetParam()));
    EXPECT_FALSE(fitting->arrowsShown());
    EXPECT_TRUE(overflowing->arrowsShown());
}

INSTANTIATE_TEST_SUITE_P(Appearances, BaseGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         KitGallery::testName);

} // namespace
