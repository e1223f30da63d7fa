#include "ui/cards/ColourFace.h"

#include "CardSamples.h"
#include "ui/cards/FaceInput.h"
#include "ui/kit/Theme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The rows under the swatch where the code's ink lands, from the first to the last.
std::pair<int, int> inkedRows(const QImage &picture, int from)
{
    int first = -1;
    int last = -1;
    for (int y = from; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 128) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// However tall the card, the code stands in the middle of the strip under the swatch.
TEST(ColourFace, TheCodeIsCentredInItsStrip)
{
    CardSamples::Display display;
    const Clip clip = CardSamples::clip(ClipKind::Color, u"#336699"_s);
    const ColourFace::Record record = ColourFace::record(
        FaceInput(clip, CardSamples::now(), CardTab::none(), {}, display.context, QString()));
    for (const int height : {160, 200, 260}) {
        SCOPED_TRACE(height);
        QImage picture(220, height, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        ColourFace::paint(painter, record, QRectF(0, 0, 220, height), FaceTheme{});
        painter.end();
        const int swatch = int(ColourFace::swatchHeight);
        const auto [first, last] = inkedRows(picture, swatch + 1);
        ASSERT_GE(first, 0);
        const qreal stripCentre = (swatch + height) / 2.0;
        EXPECT_NEAR((first + last + 1) / 2.0, stripCentre, 3);
    }
}

} // namespace
