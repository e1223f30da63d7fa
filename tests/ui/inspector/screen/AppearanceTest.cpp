/*
 * Checks that the inspector redraws its symbols when the application palette changes from light to
 * dark. For each sample clip, one inspector is made under the light palette and then switched to
 * dark, and a second is made under dark. The symbols and the grabbed pictures of both must match,
 * and the dark symbols must differ from the light ones. The fixture puts back the palette it
 * found.
 */
#include "InspectorFixture.h"
#include "InspectorHosts.h"
#include "ui/kit/ThemeAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

struct Sample
{
    const char *name;
    Clip clip;
    ClipInspector::Options options;
};

// Each sample shows a different part of the inspector: summary and topics, colour rows, a
// read-only note, text in an image, a temporary clip and a secret. hosts.library() needs the
// fixture's hosts; gallery() is static.
QList<Sample> samples(InspectorHosts &hosts)
{
    Clip summed = clipOf(ClipKind::Text, QStringLiteral("Water the plants on Sunday"));
    summed.title = QStringLiteral("Plants");
    summed.summary = QStringLiteral("A reminder for the weekend.");
    summed.collection = Collection::Ideas;
    summed.tags = {QStringLiteral("home")};
    // noted copies summed and adds only a note.
    Clip noted = summed;
    noted.note = QStringLiteral("Before noon");
    Clip picture = clipOf(ClipKind::Image, QStringLiteral("Receipt\n\nTotal 12.40"));
    Clip temporary = clipOf(ClipKind::Text, QStringLiteral("Door code"));
    temporary.tier = Tier::Ephemeral;
    Clip secret = clipOf(ClipKind::Text, QStringLiteral("hunter2"));
    secret.sensitive = SensitiveReason::PasswordLike;
    return {{"actions, summary, topics and note", summed, hosts.library()},
            {"colour rows", clipOf(ClipKind::Color, QStringLiteral("#3A7BD5")), hosts.library()},
            {"read-only note", noted, InspectorHosts::gallery()},
            {"text in image", picture, InspectorHosts::gallery()},
            {"temporary", temporary, InspectorHosts::gallery()},
            {"secret", secret, hosts.library()}};
}

// The symbols as drawn: each label's picture and each button's icon, in tree order.
QList<QImage> symbolsOf(const QWidget &root)
{
    QList<QImage> symbols;
    // Light and dark lists are compared whole, so matching trees must give the same count and the
    // same order.
    for (const QWidget *widget : root.findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(widget);
            label && !label->pixmap().isNull())
            symbols.append(label->pixmap().toImage());
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
            button && !button->icon().isNull())
            symbols.append(
                button->icon().pixmap(button->icon().availableSizes().value(0)).toImage());
    }
    return symbols;
}

class InspectorAppearance : public testing::Test
{
protected:
    // Puts back the palette saved at construction, so later tests start from it.
    void TearDown() override { QApplication::setPalette(previous); }

    // Saved when the fixture is built, before the test sets any palette.
    QPalette previous = QApplication::palette();
    InspectorDesk desk;
    InspectorHosts hosts;
};

// An inspector made in light and then switched to dark draws its symbols and rules as one
// made in dark does.
TEST_F(InspectorAppearance, ASwitchToDarkRedrawsLikeAnInspectorMadeInDark)
{
    for (const Sample &sample : samples(hosts)) {
        QApplication::setPalette(ThemeAppearance::palette(Appearance::Light));
        auto switched = desk.inspect(sample.clip, sample.options);
        const QList<QImage> light = symbolsOf(*switched);
        QApplication::setPalette(ThemeAppearance::palette(Appearance::Dark));
        // Lets the palette change reach the switched inspector before its symbols are read again.
        QCoreApplication::processEvents();
        auto madeDark = desk.inspect(sample.clip, sample.options);
        // Gives both the same size, so the whole grabs can be compared pixel for pixel.
        madeDark->resize(switched->size());

        const QList<QImage> dark = symbolsOf(*madeDark);
        ASSERT_FALSE(dark.isEmpty()) << sample.name;
        // Without this, a sample whose symbols ignore the palette would pass the equality check
        // without proving anything.
        EXPECT_NE(light, dark) << sample.name;
        EXPECT_EQ(symbolsOf(*switched), dark) << sample.name;
        // The first window shown took the focus; only colours are compared.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        EXPECT_EQ(switched->grab().toImage(), madeDark->grab().toImage()) << sample.name;
    }
}

} // namespace
