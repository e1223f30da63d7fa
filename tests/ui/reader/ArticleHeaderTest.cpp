#include "ui/reader/ArticleHeader.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// A header shown again for a clip that changed shows its rating and digest at once, not a
// pass of the event loop later, so that no picture of the page lacks them.
TEST(ArticleHeader, ShowsTheDigestOfAChangedClipAtOnce)
{
    ArticleHeader header;
    Clip clip{.id = QUuid::createUuid(),
              .kind = ClipKind::Url,
              .text = QStringLiteral("https://www.example.com/birds/kestrel")};
    header.show(clip, std::nullopt);
    header.QWidget::show();
    clip.summary = QStringLiteral("How the kestrel hunts.");
    header.show(clip, std::nullopt);
    const QList<QLabel *> labels = header.findChildren<QLabel *>();
    const auto summary = std::find_if(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->text() == u"How the kestrel hunts.";
    });
    ASSERT_NE(summary, labels.end());
    EXPECT_TRUE((*summary)->isVisible());
}

} // namespace
