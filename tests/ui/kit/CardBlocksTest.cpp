/*
 * Checks the small card blocks. GuideLabel should read as an accessible heading, and its icon
 * widens it. OfflineStrip should show only while a message is set and keep that message out of its
 * accessible name. EmptySlot's geometry should centre a capped panel, and the widget should lay
 * its ghost action buttons inside that panel.
 */
#include "ui/kit/ActionButton.h"
#include "ui/kit/EmptySlot.h"
#include "ui/kit/GuideLabel.h"
#include "ui/kit/OfflineStrip.h"
#include "ui/kit/Theme.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(GuideLabelWidget, IsReadAsAHeading)
{
    GuideLabel label(QStringLiteral("Today"), QStringLiteral("calendar"));
    label.show();
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->role(), QAccessible::Heading);
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Today"));
    // With the calendar icon the size hint is wider than for the same text without one.
    EXPECT_GT(label.sizeHint().width(), GuideLabel(QStringLiteral("Today")).sizeHint().width());
}

TEST(OfflineStripWidget, ShowsWhileThereIsAMessageButNeverTheMessage)
{
    QWidget host;
    OfflineStrip strip(&host);
    host.show();
    EXPECT_FALSE(strip.isVisible());
    // An empty QString still counts as a message and shows the strip; only std::nullopt hides it.
    strip.setMessage(QString());
    EXPECT_TRUE(strip.isVisible());
    strip.setMessage(QStringLiteral("HTTP 503"));
    EXPECT_FALSE(strip.accessibleName().contains(QStringLiteral("503")));
    strip.setMessage(std::nullopt);
    EXPECT_FALSE(strip.isVisible());
    // The strip needs more height at 260 px than at 1200 px. At 1200 px its height equals two
    // paddings plus one line of the meta font.
    EXPECT_GT(OfflineStrip::heightAt(260), OfflineStrip::heightAt(1200));
    EXPECT_EQ(OfflineStrip::heightAt(1200),
              2 * OfflineStrip::verticalPadding + QFontMetricsF(Theme::Font::meta()).height());
}

TEST(EmptySlotGeometry, CentresAPanelNoWiderThanItsLimit)
{
    const QRectF wide(0, 0, 1000, 600);
    const EmptySlot::Geometry parts = EmptySlot::geometry(
        wide, QStringLiteral("No clips yet"), QStringLiteral("Copy something."), QSizeF(120, 32));
    // At 1000 px wide the panel is capped at maximumPanelWidth and centred horizontally.
    // Vertically it is centred to within half a pixel.
    EXPECT_EQ(parts.panel.width(), EmptySlot::maximumPanelWidth);
    EXPECT_EQ(parts.panel.center().x(), wide.center().x());
    EXPECT_NEAR(parts.panel.center().y(), wide.center().y(), 0.5);
    // The actions sit at the bottom of the panel, one verticalPadding above its lower edge.
    EXPECT_EQ(parts.actions.bottom() + EmptySlot::verticalPadding, parts.panel.bottom());
    EXPECT_EQ(parts.actions.center().x(), wide.center().x());

    const EmptySlot::Geometry narrow =
        EmptySlot::geometry(QRectF(0, 0, 300, 0), QStringLiteral("No clips yet"),
                            QStringLiteral("Copy something."), QSizeF());
    // At 300 px the panel falls below its cap, so it takes the width less one margin on each side.
    // With a zero-height area it starts at the top margin. An empty action size gives no action
    // area, so the description becomes the panel's last part.
    EXPECT_EQ(narrow.panel.width(), 300 - 2 * EmptySlot::margin);
    EXPECT_EQ(narrow.panel.top(), EmptySlot::margin);
    EXPECT_TRUE(narrow.actions.isEmpty());
    EXPECT_EQ(narrow.description.bottom() + EmptySlot::verticalPadding, narrow.panel.bottom());
}

TEST(EmptySlotWidget, LaysItsQuietButtonsInsideThePanel)
{
    EmptySlot slot(QStringLiteral("magnifyingglass"), QStringLiteral("No matches"),
                   QStringLiteral("Nothing in your library matches this search. Try fewer words "
                                  "or another shelf."));
    ActionButton *clear = slot.addAction(QStringLiteral("Clear search"));
    slot.addAction(QStringLiteral("Show all"));
    EXPECT_EQ(clear->style(), ActionButton::Style::Ghost);
    slot.resize(600, slot.heightForWidth(600));
    slot.show();
    const EmptySlot::Geometry parts = EmptySlot::geometry(
        slot.rect(), QStringLiteral("No matches"), slot.accessibleDescription(), QSizeF(1, 32));
    for (const ActionButton *button : slot.actions())
        EXPECT_TRUE(parts.panel.contains(QRectF(button->geometry())))
            << button->text().toStdString();
    EXPECT_EQ(slot.accessibleName(), QStringLiteral("No matches"));
}

} // namespace
