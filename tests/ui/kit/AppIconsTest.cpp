/*
 * Checks that AppIconCache turns identifiers from a FakeIconIndex into icons and remembers each
 * answer, and that AgentIcon and SourceIcon build on that cache. The fixture saves one solid
 * dark-green 32 px picture into a temporary folder and registers it under two identifiers. It also
 * adds one entry naming a theme icon and one naming a file that is never written. Each test then
 * asks the cache for an icon, counts the index lookups, or lays a SourceIcon beside a label and
 * measures where the label lands.
 */
#include "PictureFixtures.h"
#include "ui/clipkit/AgentIcon.h"
#include "ui/clipkit/AppIconCache.h"
#include "ui/clipkit/SourceIcon.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AppIconsTest : public testing::Test
{
protected:
    AppIconsTest()
    {
        // folder is a member constructed before this body runs, so its path is ready here, and the
        // picture is removed along with the folder.
        iconFile = QDir(folder.path()).filePath(QStringLiteral("tool.png"));
        solidPicture(QSize(32, 32), Qt::darkGreen).save(iconFile);
        index.icons.insert(QStringLiteral("editor"), iconFile);
        index.icons.insert(QStringLiteral("cursor"), iconFile);
        // Neither of these two entries can load: the theme name matches no icon and gone.png is
        // never saved. The missing-icon test relies on both.
        index.icons.insert(QStringLiteral("themed"), QStringLiteral("no-such-theme-icon-xyz"));
        index.icons.insert(QStringLiteral("moved"), folder.path() + QStringLiteral("/gone.png"));
    }

    QTemporaryDir folder;
    QString iconFile;
    FakeIconIndex index;
    // Declared after index, so index is already constructed when the cache is given it.
    AppIconCache icons{index};
};

TEST_F(AppIconsTest, iconByAbsolutePath)
{
    const std::optional<QIcon> icon = icons.icon(QStringLiteral("editor"));
    ASSERT_TRUE(icon);
    // Reading the centre pixel of a 16 px rendering shows that the saved picture was loaded, not
    // some fallback.
    EXPECT_EQ(icon->pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::darkGreen));
}

TEST_F(AppIconsTest, noIconForUnknownApplicationMissingFileOrThemeName)
{
    for (const char *identifier : {"unknown", "moved", "themed"})
        EXPECT_FALSE(icons.icon(QString::fromLatin1(identifier))) << identifier;
}

TEST_F(AppIconsTest, eachIdentifierIsLookedUpOnceAbsenceIncluded)
{
    icons.icon(QStringLiteral("editor"));
    icons.icon(QStringLiteral("editor"));
    icons.icon(QStringLiteral("unknown"));
    icons.icon(QStringLiteral("unknown"));
    // There are two distinct identifiers across four calls, so a count of 2 means a miss is
    // remembered just like a hit.
    EXPECT_EQ(index.lookups, 2);
}

TEST_F(AppIconsTest, agentToolsByExactName)
{
    EXPECT_TRUE(AgentIcon::image(QStringLiteral("Cursor"), icons));
    // Only the exact spelling "Cursor" yields an image. The lower-case name, an unlisted tool and
    // no name at all give none, even though "cursor" is registered in the index.
    EXPECT_FALSE(AgentIcon::image(QStringLiteral("cursor"), icons));
    EXPECT_FALSE(AgentIcon::image(QStringLiteral("Codex"), icons));
    EXPECT_FALSE(AgentIcon::image(std::nullopt, icons));
}

struct SourceIconCase
{
    const char *name;
    std::optional<QString> bundle;
    int labelX;
};

void PrintTo(const SourceIconCase &c, std::ostream *out)
{
    *out << c.name;
}

class SourceIcons : public AppIconsTest, public testing::WithParamInterface<SourceIconCase>
{};

// The icon and the text beside it in a row with 6 px between its items.
TEST_P(SourceIcons, takeSpaceOnlyWithAnIcon)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The icon is 16 px. With an icon the label starts at 16 + 6 spacing = 22; without one it
    // starts at 0, so an absent icon takes neither its width nor the spacing.
    auto *icon = new SourceIcon(icons, 16);
    icon->setBundle(GetParam().bundle);
    auto *label = new QLabel(QStringLiteral("Editor"));
    layout->addWidget(icon);
    layout->addWidget(label);
    layout->addStretch();
    row.resize(200, 20);
    row.show();
    // Forces the layout to place its children now, so label->x() is final when it is read.
    layout->activate();
    EXPECT_EQ(label->x(), GetParam().labelX);
}

const SourceIconCase sourceIconCases[] = {
    {"installedApplication", QStringLiteral("editor"), 16 + 6},
    {"noIdentifier", std::nullopt, 0},
    {"noSuchApplication", QStringLiteral("unknown"), 0},
};

INSTANTIATE_TEST_SUITE_P(SourceIcon, SourceIcons, testing::ValuesIn(sourceIconCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
