/*
 * Checks that drawing over a known ground colour gives exactly the pixels of drawing without one.
 * Each drawing is painted onto an image filled with the ground colour: once with an invalid QColor
 * as the ground, then twice with the real ground. This happens at five placements that mix pixel
 * ratios 1, 1.5 and 2 with fractional painter shifts. The drawings are shaped text in several
 * fonts and inks, a shelf tab, and clip rows in light and dark. A last test paints over a
 * different colour to check that drawing with a ground leaves the pixels it did not draw as they
 * were.
 */
#include "ui/kit/GroundPicture.h"

#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/clipkit/ShelfTab.h"
#include "ui/kit/ShapedText.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Where a drawing lands: the device's pixel ratio and how far the painter is moved, so that
// drawings start at whole and at fractional device pixels.
struct Placement
{
    const char *name;
    qreal ratio;
    QPointF shift;
};

// The shifts are small fractions so that glyph edges fall part-way into device pixels at each
// ratio.
const Placement placements[] = {
    {"whole", 1, {0, 0}},
    {"fractional", 1, {0.37, 0.61}},
    {"doubleWhole", 2, {0, 0}},
    {"doubleFractional", 2, {0.29, 0.83}},
    {"onePointFive", 1.5, {0.5, 0.13}},
};

using Drawing = std::function<void(QPainter &, const QColor &ground)>;

QImage groundDrawn(const Placement &placement, const QColor &background, const QColor &ground,
                   const Drawing &draw)
{
    // The size is in logical units scaled to device pixels. For example, ratio 1.5 gives a 660 by
    // 90 image that the painter still addresses as 440 by 60.
    QImage image(QSize(440, 60) * placement.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(placement.ratio);
    // The fill happens before the painter opens, so every drawing starts on the same background.
    image.fill(background);
    QPainter painter(&image);
    painter.translate(placement.shift);
    draw(painter, ground);
    return image;
}

// How two pictures differ: the number of differing pixels and the largest channel difference.
std::string difference(const QImage &a, const QImage &b)
{
    int pixels = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Equal pixels, alpha included, are skipped. Only colour channels feed the largest
            // difference.
            if (p == q)
                continue;
            ++pixels;
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return std::to_string(pixels) + " pixels differ, by up to " + std::to_string(largest);
}

// Drawing twice, so the second comes from the kept picture.
void expectSamePixels(const Drawing &draw, const QColor &ground)
{
    for (const Placement &placement : placements) {
        // Runs before each placement, so the two grounded drawings below are the first and second
        // after a clear.
        ShapedText::clear();
        // An invalid QColor as the ground gives the reference picture that the grounded drawings
        // must match.
        const QImage direct = groundDrawn(placement, ground, QColor(), draw);
        const QImage first = groundDrawn(placement, ground, ground, draw);
        const QImage copied = groundDrawn(placement, ground, ground, draw);
        // Images are compared with EXPECT_TRUE on == so that a failure reports the pixel count and
        // largest difference instead of dumping the images.
        EXPECT_TRUE(first == direct) << placement.name << ": " << difference(first, direct);
        EXPECT_TRUE(copied == direct) << placement.name << ": " << difference(copied, direct);
    }
}

struct TextCase
{
    const char *name;
    QString text;
    QFont font;
    DynamicColor ink;
    Appearance appearance;
};

void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << c.name;
}

class GroundText : public testing::TestWithParam<TextCase>
{};

TEST_P(GroundText, CopiesTheSamePixelsAsDrawing)
{
    const TextCase &c = GetParam();
    // The ground is the paper colour in the case's appearance, and the image is filled with the
    // same colour.
    const QColor ground = Theme::paper.resolve(c.appearance);
    expectSamePixels(
        [&](QPainter &painter, const QColor &under) {
            painter.setFont(c.font);
            // The text starts at a fractional point, so glyphs are positioned between pixels even
            // at the whole placements.
            ShapedText::draw(painter, QPointF(10.3, 30.7), c.text, c.ink.resolve(c.appearance),
                             under);
        },
        ground);
}

// The cases cover glyphs that overhang their advance, a translucent ink on dark, glyphs from a
// fallback font, and a monospaced design.
INSTANTIATE_TEST_SUITE_P(
    Texts, GroundText,
    testing::Values(TextCase{"OverhangsAndDescenders", QStringLiteral("fjord Qy Wij ffl"),
                             Theme::font(13, QFont::DemiBold), Theme::primary, Appearance::Light},
                    TextCase{"TranslucentInkOnDark", QStringLiteral("Yesterday · 7 min read"),
                             Theme::font(11), Theme::secondary, Appearance::Dark},
                    TextCase{"FallbackFont", QStringLiteral("漢字かな 한국어 abc"), Theme::font(12),
                             Theme::tertiary, Appearance::Light},
                    TextCase{"Monospaced", QStringLiteral("return items.map((x) => x * 2);"),
                             Theme::font(11.5, QFont::Normal, Theme::Design::Monospaced),
                             Theme::Platform::purple, Appearance::Dark}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GroundPicture, ShelfTabCopiesTheSamePixelsAsDrawing)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        expectSamePixels(
            [&](QPainter &painter, const QColor &under) {
                // The rectangle starts at fractional coordinates, so the tab's edges fall between
                // pixels.
                ShelfTab::paintTab(painter, QRectF(20.4, 21.7, 12, 8), Collection::Code, false,
                                   appearance, 1, under);
            },
            Theme::paper.resolve(appearance));
    }
}

// Each index moves the creation time 5000 seconds earlier than testNow. Index 30, for example, is
// 150000 seconds, about 41.7 hours, before it.
Clip groundClip(int index, ClipKind kind, const QString &text,
                const std::function<void(Clip &)> &change = {})
{
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = testNow().addSecs(-index * 5000);
    clip.kind = kind;
    clip.text = text;
    clip.aiState = AIState::Done;
    clip.sourceApp = QStringLiteral("org.gnome.TextEditor");
    if (change)
        change(clip);
    return clip;
}

TEST(GroundPicture, ClipRowsCopyTheSamePixelsAsDrawing)
{
    // The rows cover a pinned titled link, code, Markdown, a password-like secret, a pending clip
    // and a 3200-character repeated text (200 copies of 16 characters).
    const QList<Clip> clips{
        groundClip(0, ClipKind::Url, "https://example.com/paper",
                   [](Clip &c) {
                       c.title = QStringLiteral("Why paper index cards still win");
                       c.collection = Collection::Read;
                       c.readingMinutes = 7;
                       c.readingValue = 4;
                       c.pinned = true;
                   }),
        groundClip(1, ClipKind::Code, "const total = items.reduce((s, i) => s + i.price, 0);",
                   [](Clip &c) { c.collection = Collection::Code; }),
        groundClip(2, ClipKind::Markdown, "# Plan\n- **Buy** milk\n- call Bob",
                   [](Clip &c) { c.collection = Collection::Ideas; }),
        groundClip(3, ClipKind::Text, "correct horse battery staple",
                   [](Clip &c) { c.sensitive = SensitiveReason::PasswordLike; }),
        groundClip(4, ClipKind::Text, "Meet at the station",
                   [](Clip &c) { c.aiState = AIState::Pending; }),
        groundClip(30, ClipKind::Text, QStringLiteral("ERROR worker=17 ").repeated(200),
                   [](Clip &c) {
                       c.collection = Collection::Reference;
                       c.copyCount = 3;
                   }),
    };
    const SourceName names;
    // A fixed US English locale and UTC keep dates and times in the rows the same on every
    // machine.
    const DisplayContext context{
        names,
        {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
        QStringLiteral("/home/ada")};
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        const QPalette palette = ThemeAppearance::palette(appearance);
        for (const Clip &clip : clips) {
            const ClipDisplay display(clip, testNow(), context);
            // Names the clip by the first 20 characters of its shown title, so a failure says
            // which row differed.
            SCOPED_TRACE(display.title.left(20).toStdString());
            expectSamePixels(
                [&](QPainter &painter, const QColor &under) {
                    ClipRow::Pictures pictures;
                    pictures.thumb.symbol = QStringLiteral("link");
                    ClipRow::paint(painter,
                                   QRectF(8, 4, 420, ClipRow::height(ClipRow::Style::Library)),
                                   display, pictures, palette, {.pulse = 0.6, .ground = under});
                },
                palette.color(QPalette::Base));
        }
    }
}

// Over another colour only the drawing's own pixels change: the rest of its picture is left
// out.
TEST(GroundPicture, LeavesWhatItDidNotDrawUntouched)
{
    const QColor ground = Theme::paper.resolve(Appearance::Light);
    const QColor selection(0xD6, 0xE6, 0xFB);
    const Drawing text = [](QPainter &painter, const QColor &under) {
        painter.setFont(Theme::font(13));
        ShapedText::draw(painter, QPointF(10, 30), QStringLiteral("Paper cards"),
                         Theme::primary.resolve(Appearance::Light), under);
    };
    ShapedText::clear();
    // This first drawing on the real ground is discarded. It leaves the kept picture that the next
    // call uses.
    groundDrawn(placements[0], ground, ground, text);
    // The background is now the selection colour while the drawing is still told the ground is
    // paper, so it is drawn from the kept picture over a colour it was not made for.
    const QImage copied = groundDrawn(placements[0], selection, ground, text);
    const QImage direct = groundDrawn(placements[0], selection, QColor(), text);
    int changed = 0;
    for (int y = 0; y < copied.height(); ++y) {
        for (int x = 0; x < copied.width(); ++x) {
            // A pixel the reference drawing left at the selection colour counts as untouched. It
            // is compared in premultiplied form because that is how this image format stores
            // pixels.
            const bool untouched = direct.pixel(x, y) == qPremultiply(selection.rgba());
            if (untouched) {
                EXPECT_EQ(copied.pixel(x, y), direct.pixel(x, y)) << x << "," << y;
            }
            changed += !untouched;
        }
    }
    // More than 50 changed pixels shows the text really drew, so the untouched check was not made
    // over an empty drawing.
    EXPECT_GT(changed, 50);
}

} // namespace
