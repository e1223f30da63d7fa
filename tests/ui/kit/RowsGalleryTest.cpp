/*
 * Draws one Library-style ClipRow for each clip of a fixed list into a single image, in light and
 * dark appearances, and hands it to KitGallery::shoot. Clips start from shared defaults that each
 * case changes, and the drawing is pinned to an English US locale, UTC, a home folder and thumb
 * sources that return nothing, so it depends on nothing else about the machine. After shooting, a
 * pixel near the top-right corner must still be the page colour.
 */
#include "KitGallery.h"
#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"
#include "present/PresentFixtures.h"
#include "present/SourceName.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Defaults: a fresh id, a creation time `minutesAgo` before testNow, finished AI work and a text
// editor as source. `change` runs last, so it can override any of them, as the 500-minute clip
// does by setting its AI state to pending.
Clip galleryClip(int minutesAgo, ClipKind kind, const QString &text,
                 const std::function<void(Clip &)> &change = {})
{
    Clip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = testNow().addSecs(-minutesAgo * 60);
    clip.kind = kind;
    clip.text = text;
    clip.aiState = AIState::Done;
    clip.sourceApp = QStringLiteral("org.gnome.TextEditor");
    if (change)
        change(clip);
    return clip;
}

// One clip of every look a row has.
QList<Clip> everyLook()
{
    // Ages rise down the list, from 3 minutes to 9000, so rows run newest first.
    return {
        galleryClip(3, ClipKind::Url, "https://example.com/paper/index-cards",
                    [](Clip &c) {
                        c.title =
                            QStringLiteral("Why paper index cards still beat every notes app");
                        c.collection = Collection::Read;
                        c.readingMinutes = 7;
                        c.readingValue = 4;
                        c.pinned = true;
                    }),
        galleryClip(25, ClipKind::Code,
                    "const total = items.reduce((sum, item) => sum + item.price, 0); // \"prices\"",
                    [](Clip &c) { c.collection = Collection::Code; }),
        galleryClip(70, ClipKind::Command, "git log --oneline --graph | head -n 40",
                    [](Clip &c) { c.collection = Collection::Tools; }),
        galleryClip(130, ClipKind::Markdown, "# Plan for Monday\n- **Buy** milk\n- call Bob",
                    [](Clip &c) { c.collection = Collection::Ideas; }),
        galleryClip(200, ClipKind::Color, "rgba(255, 128, 0, 0.5)"),
        galleryClip(260, ClipKind::Text, "correct horse battery staple",
                    [](Clip &c) {
                        c.sensitive = SensitiveReason::PasswordLike;
                        // Expires 40 minutes after testNow.
                        c.expiresAt = testNow().addSecs(40 * 60);
                    }),
        galleryClip(400, ClipKind::File, "/home/ada/Documents/report.pdf"),
        galleryClip(500, ClipKind::Text, "Meet at the station at half past nine.",
                    [](Clip &c) { c.aiState = AIState::Pending; }),
        galleryClip(700, ClipKind::Command, "npm run build && npm test",
                    [](Clip &c) {
                        c.origin = ClipOrigin::Agent;
                        c.agentClient = QStringLiteral("cli");
                        c.expiresAt = testNow().addDays(2);
                    }),
        galleryClip(1500, ClipKind::Text, QStringLiteral("ERROR worker=17 retry=3 ").repeated(400),
                    [](Clip &c) {
                        c.collection = Collection::Reference;
                        c.copyCount = 3;
                    }),
        galleryClip(3000, ClipKind::Text, "Temporary note for the call",
                    [](Clip &c) { c.tier = Tier::Ephemeral; }),
        galleryClip(9000, ClipKind::Text, "你好，世界 — a line in two scripts 🙂",
                    [](Clip &c) { c.collection = Collection::People; }),
    };
}

QImage drawRows(Appearance appearance, qreal ratio)
{
    // Fixed locale, zone and home folder, so dates and paths come out the same on every machine.
    const SourceName names;
    const DisplayContext context{
        names,
        {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
        QStringLiteral("/home/ada")};
    const QList<Clip> clips = everyLook();
    const QPalette palette = ThemeAppearance::palette(appearance);
    // Both thumb sources answer nothing, so no fetched picture or installed icon enters the
    // drawing.
    const ThumbSources sources{
        [](const QUrl &) { return std::optional<QImage>(); },
        [](const std::optional<QString> &) { return std::optional<QIcon>(); }};
    constexpr int width = 480;
    constexpr int inset = 14;
    constexpr int height = ClipRow::height(ClipRow::Style::Library);
    // Each row takes its height plus a 1-pixel separator, and the inset pads top and bottom: 12
    // clips give 12 × (height + 1) + 28 logical pixels.
    const QSize size(width, int(clips.size()) * (height + 1) + 2 * inset);
    // Sized in device pixels, then given the ratio, so painting stays in the 480-wide logical
    // coordinates.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The paper fill shows through the insets and gaps, which the final pixel check relies on.
    image.fill(Theme::paper.resolve(appearance));
    QPainter painter(&image);
    for (qsizetype row = 0; row < clips.size(); ++row) {
        const ClipDisplay display(clips[row], testNow(), context);
        const ClipRow::Pictures pictures{ThumbContent::choose(clips[row], sources), {}, {}, {}};
        // Row n starts at 14 + n × (height + 1), below the previous row and its separator.
        const qreal top = inset + row * (height + 1);
        ClipRow::paint(painter, QRectF(inset, top, width - 2 * inset, height), display, pictures,
                       palette, {});
        // The list's separator starts under the text, as the row's stack does.
        painter.fillRect(QRectF(inset + ClipRow::thumbSide + 12, top + height,
                                width - 2 * inset - ClipRow::thumbSide - 12, 1),
                         Theme::quaternary.resolve(appearance));
    }
    return image;
}

class RowsGallery : public testing::TestWithParam<Appearance>
{};

TEST_P(RowsGallery, DrawsEveryLookOfARow)
{
    const Appearance appearance = GetParam();
    // KitGallery::shoot calls the lambda with the pixel ratio to draw at.
    const QImage image = KitGallery::shoot(QStringLiteral("rows"), appearance, [&](qreal ratio) {
        return drawRows(appearance, ratio);
    });
    // The page between rows stays the page.
    EXPECT_EQ(image.pixelColor(image.width() - 3, 3), Theme::paper.resolve(appearance));
}

// Runs once per appearance, named by KitGallery::testName.
INSTANTIATE_TEST_SUITE_P(Appearances, RowsGallery,
                         testing::Values(Appearance::Light, Appearance::Dark),
                         KitGallery::testName);

} // namespace
