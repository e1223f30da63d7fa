/*
 * Checks two looks of the inspector's controls. The shelf menu button's "Move…" word is underlined
 * in ink3 at 0.5 over the paper, in both light and dark. The secret block's Reveal button is the
 * kit's standard action button. The underline is found in a grab of the host by scanning upward
 * from just below the label for the lowest row that is one colour across it.
 */
#include "../../kit/PixelColours.h"
#include "ui/inspector/SecretBlock.h"
#include "ui/inspector/ShelfMenuButton.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The colour of the lowest row under a label that is one colour across the label's width:
// the word's underline, wherever the button draws it.
std::optional<QColor> underlineUnder(const QImage &picture, const QRect &label,
                                     const QColor &ground)
{
    // Starts up to 3 rows below the label's bottom, clipped to the picture, and stops above its
    // top row. For example, a label with bottom 20 on a 100-row picture starts at y 23.
    for (int y = std::min(picture.height(), label.bottom() + 4) - 1; y > label.top(); --y) {
        const QColor first = picture.pixelColor(label.left() + 2, y);
        // A row the colour of the ground, within 3, holds no line.
        if (nearColour(first, ground, 3))
            continue;
        bool across = true;
        // Leaves out 2 pixels at each side of the label.
        for (int x = label.left() + 2; x < label.right() - 2 && across; ++x)
            across = nearColour(picture.pixelColor(x, y), first, 3);
        if (across)
            return first;
    }
    return std::nullopt;
}

TEST(ControlLooks, MoveIsUnderlinedInFaintInkNotInItsOwn)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        SCOPED_TRACE(appearance == Appearance::Dark ? "dark" : "light");
        QWidget host;
        host.setPalette(ThemeAppearance::palette(appearance));
        // The paper colour is set as the window colour and filled, so the ground under the word is
        // known.
        const QColor ground = Theme::paper.resolve(appearance);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, ground);
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&host);
        Clip clip;
        clip.collection = Collection::Ideas;
        // The callback does nothing; only the drawing is checked.
        auto *button = new ShelfMenuButton(clip, [](std::optional<Collection>) {});
        layout->addWidget(button);
        host.adjustSize();
        host.show();
        QLabel *move = nullptr;
        for (QLabel *label : button->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Move…"))
                move = label;
        ASSERT_NE(move, nullptr);
        const QRect word(move->mapTo(&host, QPoint()), move->size());
        const std::optional<QColor> line = underlineUnder(host.grab().toImage(), word, ground);
        ASSERT_TRUE(line.has_value());
        // The expected colour is over() of ink3 at 0.5 on the ground.
        const QColor expected = over(Theme::ink3.resolve(appearance), 0.5, ground);
        EXPECT_TRUE(nearColour(*line, expected, 3))
            << line->name().toStdString() << " instead of " << expected.name().toStdString();
    }
}

TEST(ControlLooks, RevealIsTheStandardButton)
{
    // A block built with no value and false still offers a Reveal button.
    SecretBlock block(std::nullopt, false);
    const auto *reveal = block.findChild<ActionButton *>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->text(), QStringLiteral("Reveal"));
    EXPECT_EQ(reveal->style(), ActionButton::Style::Standard);
}

} // namespace
