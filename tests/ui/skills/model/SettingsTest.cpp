/*
 * Checks that SkillSettings reads back what it stored after the values are written to an INI file
 * and reopened, and that a stored value of any other shape reads as absent instead of being
 * guessed at. Each case writes through one QSettings object, then reopened() syncs it and swaps in
 * a fresh one over the same file, so each read sees only what the file kept.
 */
#include "ui/skills/model/SkillSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class SkillSettingsTest : public testing::Test
{
protected:
    // Written and read back through the file, as the next launch reads it.
    QSettings &reopened()
    {
        settings->sync();
        // The new object is built before the old one is destroyed, so the sync above must come
        // first or the new object could read a file without the latest writes.
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        return *settings;
    }

    QTemporaryDir folder;
    QString path = folder.filePath("settings.ini");
    std::unique_ptr<QSettings> settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
};

TEST_F(SkillSettingsTest, ToolsReadBackAsStoredAndAnEmptyChoiceStaysEmpty)
{
    EXPECT_EQ(SkillSettings::tools(*settings), std::nullopt);
    // The empty list must read back as an empty list, not as nullopt, so "no tools chosen" stays
    // distinct from "never chosen".
    for (const QStringList &ids : {QStringList{}, QStringList{"cursor", "claude-code"}}) {
        SkillSettings::setTools(*settings, ids);
        EXPECT_EQ(SkillSettings::tools(reopened()), ids);
    }
}

TEST_F(SkillSettingsTest, ToolsOfAnyOtherShapeReadAsAbsent)
{
    // Only the form setTools writes counts: a native string list, a bare string, a JSON array of
    // numbers, an object, truncated JSON and an integer all read as nullopt.
    const QVariant cases[] = {
        QVariant(QStringList{"cursor"}), QVariant(QString("cursor")), QVariant(QString("[1, 2]")),
        QVariant(QString("{\"a\": 1}")), QVariant(QString("[\"a\"")), QVariant(42),
    };
    for (const QVariant &value : cases) {
        settings->setValue(SkillSettings::toolsKey, value);
        EXPECT_EQ(SkillSettings::tools(reopened()), std::nullopt) << value.toString().toStdString();
    }
}

TEST_F(SkillSettingsTest, LastCheckedIsAUtcDateOrAbsent)
{
    EXPECT_EQ(SkillSettings::lastChecked(*settings), std::nullopt);
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    // Stored from a +1 hour zone, the value must read back equal and in UTC, so it is kept as an
    // instant rather than as wall-clock time.
    SkillSettings::setLastChecked(*settings, when.toTimeZone(QTimeZone(3600)));
    const std::optional<QDateTime> read = SkillSettings::lastChecked(reopened());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, when);
    EXPECT_EQ(read->timeSpec(), Qt::UTC);

    // An ISO string and an integer written under the key both read as absent, so only
    // setLastChecked's own form is accepted.
    for (const QVariant &value : {QVariant(QString("2026-03-01T09:30:00Z")), QVariant(7)}) {
        settings->setValue(SkillSettings::lastCheckedKey, value);
        EXPECT_EQ(SkillSettings::lastChecked(reopened()), std::nullopt);
    }
}

TEST_F(SkillSettingsTest, ImportOfferIsAnsweredOnceSet)
{
    EXPECT_FALSE(SkillSettings::importOffered(*settings));
    SkillSettings::setImportOffered(*settings);
    EXPECT_TRUE(SkillSettings::importOffered(reopened()));
}

} // namespace
