#include "ui/kit/TintedLabel.h"

#include "PixelColours.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct SizingCase
{
    const char *name;
    TintedLabel::Sizing sizing;
};

const SizingCase tintedLabelSizings[] = {
    {"natural", TintedLabel::Sizing::Natural},
    {"line", TintedLabel::Sizing::Line},
    {"paragraph", TintedLabel::Sizing::Paragraph},
};

bool tintedLabelShows(const QImage &picture, const QColor &ink)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (nearColour(picture.pixelColor(x, y), ink, 4))
                return true;
    return false;
}

// The colour is the theme's for the appearance the label is drawn in, however it is sized:
// a window that turns dark repaints its labels without being told their colours again.
TEST(TintedLabel, FollowsTheAppearanceItIsDrawnIn)
{
    for (const SizingCase &sample : tintedLabelSizings) {
        SCOPED_TRACE(sample.name);
        TintedLabel label(QStringLiteral("MMM"), Theme::font(40, QFont::Bold), Theme::accent,
                          sample.sizing);
        label.resize(label.sizeHint().width(), label.heightForWidth(label.sizeHint().width()));
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            label.setPalette(ThemeAppearance::palette(appearance));
            EXPECT_TRUE(tintedLabelShows(label.grab().toImage(), Theme::accent.resolve(appearance)))
                << (appearance == Appearance::Dark ? "dark" : "light");
        }
    }
}

// A form's label keeps its whole text; a line of the tray panel gives up its width to
// what stands beside it; a paragraph narrows down to some ten characters and grows taller.
TEST(TintedLabel, GivesUpAsMuchOfItsWidthAsItsSizingSays)
{
    const QString text = QStringLiteral("Copy anything and it lands here, filed by itself.");
    TintedLabel natural(text, Theme::font(13), Theme::primary, TintedLabel::Sizing::Natural);
    EXPECT_EQ(natural.minimumSizeHint().width(), natural.sizeHint().width());

    TintedLabel line(text, Theme::font(13), Theme::primary, TintedLabel::Sizing::Line);
    EXPECT_EQ(line.minimumSizeHint().width(), 0);
    EXPECT_EQ(line.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    TintedLabel paragraph(text, Theme::font(13), Theme::primary, TintedLabel::Sizing::Paragraph);
    const int narrow = paragraph.minimumSizeHint().width();
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow, paragraph.sizeHint().width());
    EXPECT_TRUE(paragraph.hasHeightForWidth());
    EXPECT_GT(paragraph.heightForWidth(narrow), paragraph.heightForWidth(1000));
}

} // namespace
