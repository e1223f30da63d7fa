#include "ui/shell/SettingsScreens.h"

#include "common/Eventually.h"
#include "shell/PanelFixture.h"
#include "ui/settings/ExportSection.h"
#include "ui/settings/LibrarySettingsView.h"

#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(SettingsScreens, TheExportsSaveDialogOpensModalToTheWindowOfTheLibraryTab)
{
    PanelFixture fixture;
    QWidget window;
    auto *tab = qobject_cast<LibrarySettingsView *>(SettingsScreens::library(fixture.context));
    ASSERT_NE(tab, nullptr);
    (new QVBoxLayout(&window))->addWidget(tab);
    window.show();
    tab->exports().markdownButton()->click();
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QFileDialog *>(widget); found && found->isVisible())
                dialog = found;
        }
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr, &window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->reject();
}

} // namespace
