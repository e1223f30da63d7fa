/*
 * Tests SkillImportSheet, the dialog that offers to import a list of repository sources into the
 * skill store. The fixture's settings and store show the outcome: SkillSettings::importOffered
 * records whether the offer was answered and the store's exportable list holds what was imported.
 * Some tests build a sheet over generated sources, end it one way or another and check both.
 */
#include "SkillScreenFixture.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/InkLabel.h"
#include "ui/skills/SkillImportSheet.h"
#include "ui/skills/model/SkillSettings.h"

#include <QPushButton>
#include <QTest>

namespace {

// Each item is a GitHub repository URL numbered from 0, the flag true and one skill named after
// the same number.
QList<SkillImport::Item> sources(int count)
{
    QList<SkillImport::Item> items;
    for (int i = 0; i < count; ++i)
        items.append({QStringLiteral("https://github.com/acme/repo-%1").arg(i),
                      true,
                      {QStringLiteral("skill-%1").arg(i)}});
    return items;
}

// Collects the full, unelided text of every InkLabel visible within the sheet, so rows the sheet
// hides are left out.
QStringList inkTexts(const QWidget &sheet)
{
    QStringList texts;
    for (const InkLabel *label : sheet.findChildren<InkLabel *>())
        if (label->isVisibleTo(&sheet))
            texts.append(label->fullText());
    return texts;
}

class ImportSheetTest : public SkillScreens
{
protected:
    // The sheet is shown at once so that visibility checks on its labels and buttons mean what a
    // user would see.
    std::unique_ptr<SkillImportSheet> sheet(int count)
    {
        auto shown = std::make_unique<SkillImportSheet>(sources(count), parts(), *m_settings);
        shown->show();
        return shown;
    }
};

// Seven sources list repo-0 to repo-5 as "owner/name", then fold the seventh into "and 1 more";
// importing still takes all seven.
TEST_F(ImportSheetTest, SevenSourcesListSixAndImportAllSeven)
{
    std::unique_ptr<SkillImportSheet> shown = sheet(7);
    const QStringList texts = inkTexts(*shown);
    EXPECT_TRUE(texts.contains("acme/repo-5"));
    EXPECT_FALSE(texts.contains("acme/repo-6"));
    EXPECT_TRUE(texts.contains("and 1 more"));
    EXPECT_EQ(shown->importButton()->text(), QStringLiteral("Import 7 Items"));
    EXPECT_EQ(shown->importButton()->style(), ActionButton::Style::Ink);
    EXPECT_EQ(shown->notNowButton()->style(), ActionButton::Style::Standard)
        << "declining is the desktop's ordinary push button";
    shown->importButton()->click();
    EXPECT_EQ(shown->result(), QDialog::Accepted);
    // All seven items, listed or not, reach the store.
    EXPECT_EQ(m_store->exportable().size(), 7);
    EXPECT_TRUE(SkillSettings::importOffered(*m_settings));
}

// Escape and Not Now answer the offer and import nothing, while closing the window leaves the
// offer unanswered so it can be made again.
TEST_F(ImportSheetTest, EscapeAnswersTheOfferButClosingTheWindowDoesNot)
{
    struct Case
    {
        const char *how;
        std::function<void(SkillImportSheet &)> end;
        bool answered;
    } cases[] = {
        {"Escape", [](SkillImportSheet &s) { QTest::keyClick(&s, Qt::Key_Escape); }, true},
        {"Not Now", [](SkillImportSheet &s) { s.notNowButton()->click(); }, true},
        {"the window's close", [](SkillImportSheet &s) { s.close(); }, false},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(sample.how);
        // Clearing the settings each time keeps one case's answer from passing for the next.
        m_settings->clear();
        std::unique_ptr<SkillImportSheet> shown = sheet(2);
        sample.end(*shown);
        EXPECT_FALSE(shown->isVisible());
        EXPECT_EQ(SkillSettings::importOffered(*m_settings), sample.answered);
        EXPECT_TRUE(m_store->exportable().isEmpty());
    }
}

} // namespace
