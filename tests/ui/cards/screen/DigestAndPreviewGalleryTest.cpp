/*
 * Photographs two DigestCards and two MarkdownBody previews stacked in a 420-wide panel, once in
 * light and once in dark. The panel takes the appearance's palette with the theme's paper as
 * background. The test adds the four widgets, sizes the window to its height at 420, checks the
 * grab is drawn and saves it as digest-and-preview-light.png or digest-and-preview-dark.png in
 * CARDS_PICTURES_DIR.
 */
#include "common/DrawnPicture.h"
#include "ui/cards/DigestCard.h"
#include "ui/cards/MarkdownBody.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One preview covering tags, headings, task boxes, bold, italic, a link, a quote, a numbered item,
// code and strike-through.
const QString preview = QStringLiteral(
    "Weekend plan\n#home #errands\n## Saturday\n- [x] **Market** before 10\n- [ ] Fix the "
    "*bike* light\n* call [Ann](https://example.com/ann)\n> Slow is smooth, smooth is fast.\n\n"
    "### Sunday\n1. Bake `sourdough`\nRead ~~two~~ three chapters");

// Creates the pictures folder if it is missing and returns its path.
QString picturesFolder()
{
    QDir dir(QStringLiteral(CARDS_PICTURES_DIR));
    dir.mkpath(QStringLiteral("."));
    return dir.path();
}

// The caller owns the returned window. Its Window colour is then swapped for the paper colour of
// the same appearance.
QWidget *panel(Appearance appearance)
{
    auto *window = new QWidget;
    window->setPalette(ThemeAppearance::palette(appearance));
    window->setAutoFillBackground(true);
    QPalette paper = window->palette();
    paper.setColor(QPalette::Window, Theme::paper.resolve(appearance));
    window->setPalette(paper);
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    window->setFixedWidth(420);
    return window;
}

class DigestAndPreviewGallery : public testing::TestWithParam<Appearance>
{};

TEST_P(DigestAndPreviewGallery, DrawsTheDigestAndThePreview)
{
    const Appearance appearance = GetParam();
    const QString name =
        appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    std::unique_ptr<QWidget> window(panel(appearance));
    auto *column = static_cast<QVBoxLayout *>(window->layout());
    const QStringList points{QStringLiteral("Kestrels hover into the wind to hunt voles."),
                             QStringLiteral("They nest in old crow nests and on ledges."),
                             QStringLiteral("Numbers fell sharply after 1970.")};
    const auto summary = std::optional<QString>(
        QStringLiteral("A short field guide to the common kestrel: how it hunts, where it "
                       "nests and why its numbers fell."));
    // The first card has all three points and the second only the first two.
    column->addWidget(new DigestCard(summary, points, false, true));
    column->addWidget(new DigestCard(summary, points.first(2), true, false));
    column->addWidget(new MarkdownBody(preview, {}, true));
    column->addWidget(new MarkdownBody(preview, 4, false));
    // The window takes its height at 420 so the whole column fits in the grab without clipping.
    window->resize(420, window->heightForWidth(420));
    const QImage picture = window->grab().toImage();
    EXPECT_TRUE(isDrawn(picture, window->size()));
    ASSERT_TRUE(
        picture.save(picturesFolder() + QStringLiteral("/digest-and-preview-%1.png").arg(name)));
}

// The whole test runs once for each appearance.
INSTANTIATE_TEST_SUITE_P(Appearances, DigestAndPreviewGallery,
                         testing::Values(Appearance::Light, Appearance::Dark));

} // namespace
